/*
 * Sends the assistant client's calls through the real curl transport to a fake service that speaks
 * TLS on a local port, and checks both what arrives there and how failures are reported. The
 * fixture scripts good answers, which single tests replace with dropped, held or odd ones. Two
 * kinds of time are at work: network events are waited for with a limit, while the delays between
 * retries run on the queue's clock, which moves when a test advances it. Tests on retries
 * therefore wait for an attempt to end before they move the clock.
 */
#include "assistant/AssistantAPI.h"
#include "assistant/AssistantAccount.h"
#include "assistant/AssistantAnswers.h"
#include "assistant/AssistantCatalog.h"
#include "assistant/AssistantRequests.h"
#include "assistant/AssistantTestSupport.h"
#include "assistant/ObservedTransport.h"
#include "platform/http/CurlTransport.h"
#include "support/FakeAssistantService.h"

#include <gtest/gtest.h>

using namespace vellory;
using namespace vellory::testing;
using namespace std::chrono_literals;
using Answer = FakeAssistantService::Answer;

namespace {

struct OverTLS : ::testing::Test {
    // Members are initialized before this body runs, so the service declared below is already
    // there to be scripted. The six endpoints set here answer with success; pictures and sections
    // have no answer until a test gives them one.
    OverTLS()
    {
        service.script(
            "/v1/catalog", {Answer::json(200, AssistantCatalog::builtIn().toJSON().compactText())});
        service.script("/v1/account", {Answer::json(200, R"({"email":"ann@example.com","credits":7})")});
        service.script("/v1/account/link", {Answer::json(200, R"({"url":"https://billing.example/s/1"})")});
        service.script("/v1/signout", {Answer::json(204, "")});
        service.script("/v1/actions",
            {Answer::json(200, R"({"result":{"type":"none"},"credits":{"charged":1,"balance":6}})")});
        service.script(
            "/v1/signin/exchange", {Answer::json(200, R"({"key":"new-key","email":"ann@example.com"})")});
    }

    AssistantAPI client(CurlTransport::Options options = {})
    {
        // The fake's certificate comes from no public authority, so the transport has to be told
        // to accept it, whatever other options the test passes. Without this the handshake would
        // fail and the calls would end as unreachable.
        options.extraCAFile = service.certificateFile();
        return AssistantAPI(*URL::parse(service.baseURL()), "0.1.0", AssistantAPI::defaultRetryDelays(),
            std::make_shared<CurlTransport>(options));
    }

    static AssistantAPI::ActionRequest actionRequest()
    {
        return {.action = "proofread",
            .model = "fast",
            .requestID = "0F8E2C1A-5B6D-4E7F-8A9B-0C1D2E3F4A5B",
            .block = {.kind = "paragraph", .text = "Teh cat / the dog."},
            .context = {}};
    }

    // The last request the service received to that endpoint.
    HTTPRequest lastTo(const std::string& path) const
    {
        // Searches from the newest request back. The base URL ends in "/api", which the received
        // paths therefore carry in front of the endpoint. If nothing matches, the failure is
        // recorded and an empty request is returned, so the calling test goes on.
        const auto all = service.requests();
        for (auto request = all.rbegin(); request != all.rend(); ++request) {
            if (request->path() == "/api" + path)
                return *request;
        }
        ADD_FAILURE() << "no request to " << path;
        return {};
    }

    FakeAssistantService service {FakeAssistantService::Security::tls};
    ManualMainQueue queue;
};

// Starts the task in the group and puts its result where the test can see it. The optional is
// captured by reference and has to outlive the task. It is empty until the task ends, cancelled or
// not, so has_value() also tells whether the task is over.
template<class T> TaskHandle startInto(TaskGroup& group, Task<T> task, std::optional<TaskResult<T>>& result)
{
    return group.start(std::move(task), std::function<void(TaskResult<T>)>([&result](TaskResult<T> ended) {
        result.emplace(std::move(ended));
    }));
}

} // namespace

TEST_F(OverTLS, eachEndpointSendsItsHeadersAndOnlyKeyedCallsAnAuthorization)
{
    auto api = client();
    EXPECT_EQ(std::move(runToEnd(queue, api.catalog())).get(), AssistantCatalog::builtIn());
    EXPECT_EQ(std::move(runToEnd(queue, api.account("key-1"))).get(),
        (AssistantAccount {.email = "ann@example.com", .credits = 7}));
    EXPECT_EQ(
        std::move(runToEnd(queue, api.accountLink("key-1"))).get().text(), "https://billing.example/s/1");
    EXPECT_TRUE(runToEnd(queue, api.signOut("key-1")).succeeded());
    EXPECT_EQ(std::move(runToEnd(queue, api.action(actionRequest(), "key-1"))).get().credits.balance, 6);
    EXPECT_EQ(std::move(runToEnd(queue, api.exchange("c", "v"))).get().key, "new-key");

    for (const char* path : {"/v1/catalog", "/v1/account", "/v1/account/link", "/v1/signout", "/v1/actions",
             "/v1/signin/exchange"}) {
        const auto request = lastTo(path);
        EXPECT_EQ(request.headers.at("accept"), "application/json") << path;
        EXPECT_EQ(request.headers.at("user-agent"), "Vellory/0.1.0 (Linux)") << path;
        // Curl can add an Expect header of its own to requests with a body, which makes it wait
        // for an interim reply before sending that body. The check shows that none goes out.
        EXPECT_FALSE(request.headers.contains("expect")) << path;
        EXPECT_FALSE(request.headers.contains("cookie")) << path;
        // The catalogue and the sign-in exchange are called without a key, so they must carry no
        // authorization. The other four calls were given "key-1" and must send it as a bearer
        // token.
        const bool keyed
            = std::string_view(path) != "/v1/catalog" && std::string_view(path) != "/v1/signin/exchange";
        EXPECT_EQ(request.headers.contains("authorization"), keyed) << path;
        if (keyed) {
            EXPECT_EQ(request.headers.at("authorization"), "Bearer key-1") << path;
        }
    }
    // These two are POST requests with nothing to send, so they have no content type either. Curl
    // by default labels a POST as form data, which would show up here.
    for (const char* path : {"/v1/account/link", "/v1/signout"}) {
        const auto request = lastTo(path);
        EXPECT_EQ(request.method, "POST");
        EXPECT_TRUE(request.body.empty()) << path;
        EXPECT_FALSE(request.headers.contains("content-type")) << path;
    }
    EXPECT_EQ(lastTo("/v1/account").method, "GET");
    EXPECT_FALSE(lastTo("/v1/account").headers.contains("content-type"));
    const auto action = lastTo("/v1/actions");
    EXPECT_EQ(action.headers.at("content-type"), "application/json");
    EXPECT_EQ(action.body, actionRequest().toJSON().compactText());
    EXPECT_EQ(lastTo("/v1/signin/exchange").body, R"({"code":"c","verifier":"v"})");
}

TEST_F(OverTLS, threeDroppedConnectionsGiveThreeIdenticalRequestsTwoAndSixSecondsApart)
{
    // Replaces the good answer from the fixture. This one entry serves all three attempts.
    service.script("/v1/actions", {Answer::drop()});
    // The wrapper counts attempts that have ended on the client's side. Seeing the request arrive
    // at the service would not be enough, because the delay starts after the client has noticed
    // the dropped connection.
    auto observed = std::make_shared<ObservedTransport>(client().transport());
    AssistantAPI api(*URL::parse(service.baseURL()), "0.1.0", AssistantAPI::defaultRetryDelays(), observed);
    TaskGroup group(queue);
    std::optional<TaskResult<AssistantAPI::ActionResponse>> result;
    startInto(group, api.action(actionRequest(), "k"), result);

    ASSERT_TRUE(queue.runUntil([&] { return observed->ended() == 1; }, 10s));
    // One millisecond short of the first delay nothing has been sent; the next one completes 2000
    // ms and starts the second attempt. The second delay is tested the same way, with 5999 + 1 =
    // 6000 ms.
    queue.advance(1999ms);
    EXPECT_EQ(service.requests().size(), 1u);
    queue.advance(1ms);
    ASSERT_TRUE(queue.runUntil([&] { return observed->ended() == 2; }, 10s));
    queue.advance(5999ms);
    EXPECT_EQ(service.requests().size(), 2u);
    queue.advance(1ms);
    // The clock is not advanced again: after the third attempt the error is delivered without a
    // further delay.
    ASSERT_TRUE(queue.runUntil([&] { return result.has_value(); }, 10s));

    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 3u);
    // Whole requests are compared, so a retry repeats the body with the same request ID instead of
    // making a new one.
    EXPECT_EQ(requests[0], requests[1]);
    EXPECT_EQ(requests[1], requests[2]);
    const auto error = assistantErrorOf(std::move(*result));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), AssistantError::Kind::unreachable);
    EXPECT_TRUE(error->message().starts_with("Could not reach the Vellory service. ")) << error->message();
    EXPECT_GT(error->text().size(), 0u);
}

TEST_F(OverTLS, aTimeOutOnAPictureAndARateLimitAreNotRetried)
{
    service.script("/v1/pictures", {Answer::hold(HTTPResponse {200, {}, "{}"})});
    CurlTransport::Options shortIdle;
    // The held answer leaves the connection idle, and the cap makes the transport give up after a
    // second instead of its usual limit. A time-out has the same kind of error as a dropped
    // connection, but the picture call is sent just once.
    shortIdle.idleLimitCap = 1s;
    const auto error = assistantErrorOf(runToEnd(queue, client(shortIdle).picture({}, "k")));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), AssistantError::Kind::unreachable);
    EXPECT_EQ(service.requests().size(), 1u);
    service.release();

    // The seconds in Retry-After end up in the error, 12 here, and are not used to wait and try
    // again. The count of 2 below is the picture request plus this one.
    service.script("/v1/actions", {Answer::json(429, "", {{"Retry-After", "12"}})});
    EXPECT_EQ(assistantErrorOf(runToEnd(queue, client().action(actionRequest(), "k"))),
        AssistantError::rateLimited(12));
    EXPECT_EQ(service.requests().size(), 2u);
}

TEST_F(OverTLS, aRedirectIsNotFollowedAndFailsLikeAnyOtherStatus)
{
    // The target is an endpoint that would answer with success, so following the redirect would
    // show up both as a second request and as a different error.
    service.script("/v1/account", {Answer::json(302, "", {{"Location", service.baseURL() + "/v1/catalog"}})});
    EXPECT_EQ(assistantErrorOf(runToEnd(queue, client().account("k"))),
        AssistantError::server("The service answered with an error (302)."));
    EXPECT_EQ(service.requests().size(), 1u);
}

TEST_F(OverTLS, aSuccessThatIsNoCatalogIsABadResponse)
{
    // The status is 200 and the body is valid JSON, but the model has nothing except a multiplier.
    // Reading it as a catalogue fails, and that is reported apart from server errors.
    service.script("/v1/catalog", {Answer::json(200, R"({"models":[{"multiplier":2}]})")});
    EXPECT_EQ(assistantErrorOf(runToEnd(queue, client().catalog())), AssistantError::badResponse());
}

TEST_F(OverTLS, garbageOnThePortAndACertificateNotTrustedAreUnreachable)
{
    FakeAssistantService stranger(FakeAssistantService::Security::tls);
    stranger.script("/v1/catalog", {Answer::json(200, "{}")});
    // The transport trusts the certificate of the fixture's service, not that of this second one.
    // The handshake breaks off before any HTTP is exchanged, which is why the stranger has
    // recorded no request. The empty list of delays leaves no retry to wait for.
    AssistantAPI trustingOthers(*URL::parse(stranger.baseURL()), "0.1.0", {}, client().transport());
    auto error = assistantErrorOf(runToEnd(queue, trustingOthers.catalog()));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), AssistantError::Kind::unreachable);
    EXPECT_TRUE(stranger.requests().empty());

    service.answerGarbageOnConnect();
    error = assistantErrorOf(runToEnd(queue, client().catalog()));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), AssistantError::Kind::unreachable);
}

TEST_F(OverTLS, cancellingEndsTheCallAtOnceAndTheServiceSeesTheConnectionClosed)
{
    service.script("/v1/sections", {Answer::hold(HTTPResponse {200, {}, "{}"})});
    TaskGroup group(queue);
    std::optional<TaskResult<AssistantAPI::SectionResponse>> held;
    auto handle = startInto(group, client().section({}, "k"), held);
    // The call is cancelled once the service has the request, so a transfer under way is what gets
    // broken off.
    ASSERT_TRUE(service.waitForRequests(1, 10s));
    queue.runPending();
    EXPECT_FALSE(held);
    handle.cancel();
    // The cancelled result arrives through the queue, so it has to run once more before the result
    // is there. The clock does not have to move.
    queue.runPending();
    ASSERT_TRUE(held);
    EXPECT_TRUE(endedCancelled(std::move(*held)));
    // The service notices the closed connection on its own side and a little later, so this waits
    // for it instead of checking at once.
    EXPECT_TRUE(service.waitForHeldConnectionsClosed(1, 10s));

    service.script("/v1/actions", {Answer::drop()});
    auto observed = std::make_shared<ObservedTransport>(client().transport());
    AssistantAPI api(*URL::parse(service.baseURL()), "0.1.0", AssistantAPI::defaultRetryDelays(), observed);
    std::optional<TaskResult<AssistantAPI::ActionResponse>> waiting;
    handle = startInto(group, api.action(actionRequest(), "k"), waiting);
    // The second half cancels during the delay before a retry, when no connection is open. One
    // ended attempt means that the delay of two seconds is pending.
    ASSERT_TRUE(queue.runUntil([&] { return observed->ended() == 1; }, 10s));
    handle.cancel();
    queue.runPending();
    ASSERT_TRUE(waiting);
    EXPECT_TRUE(endedCancelled(std::move(*waiting)));
    // Ten seconds would cover both delays, 2 + 6 = 8, so a retry that had survived the cancelling
    // would have been sent by now. The two requests are the section call and the first attempt at
    // the action.
    queue.advance(10s);
    EXPECT_EQ(service.requests().size(), 2u);
}
