/*
 * Checks the assistant client against a scripted transport and a queue whose clock moves only when
 * told, so no network is used and no real time passes. A test scripts the outcomes first, then
 * runs a call to its end or steps the clock by hand, and last reads the recorded requests and the
 * result. Together the tests fix what is sent, which answers count as success, how failures turn
 * into assistant errors, and when a request is sent again. The recorded requests build up within a
 * test, so those that count them per case clear them first.
 */
#include "assistant/AssistantAPI.h"
#include "assistant/AssistantAccount.h"
#include "assistant/AssistantAnswers.h"
#include "assistant/AssistantCatalog.h"
#include "assistant/AssistantRequests.h"
#include "assistant/AssistantTestSupport.h"

#include <gtest/gtest.h>

using namespace vellory;
using namespace vellory::testing;
using namespace std::chrono_literals;
using Headers = std::vector<std::pair<std::string, std::string>>;

namespace {

// A short answer that reads: a result with its type, and both credit counts.
const char* const actionAnswer = R"({"result":{"type":"none"},"credits":{"charged":1,"balance":4}})";

// Each test gets its own queue and transport. A new client is made for each call, but all of them
// share the transport, so the requests of several clients end up in one record in the order sent.
struct ClientFixture : ::testing::Test {
    AssistantAPI client(std::string base = "https://assistant.example/api",
        std::vector<AssistantAPI::Duration> delays = AssistantAPI::defaultRetryDelays())
    {
        // The base must parse, as the result is dereferenced unchecked. The version given here
        // comes back in the User-Agent header as "Vellory/1.2.3 (Linux)".
        return AssistantAPI(*URL::parse(base), "1.2.3", std::move(delays), transport);
    }

    // Gives equal values on every call, so a test can build the expected body from a second call.
    // The slash in the block's text is there for the check on escaping.
    static AssistantAPI::ActionRequest actionRequest()
    {
        return {.action = "tighten",
            .model = "",
            .requestID = "R",
            .block = {.kind = "paragraph", .text = "a/b"},
            .context = {}};
    }

    ManualMainQueue queue;
    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
};

// The one kind of failure that these tests expect to be retried. Its text matters as well, because
// it becomes the text of the unreachable error.
HTTPFailure couldNotConnect(std::string text = "Could not connect")
{
    return HTTPFailure(HTTPFailure::Kind::cannotConnect, std::move(text));
}

} // namespace

// Sends one request to each of five endpoints, then compares them in order. The key goes only with
// the account, action and sign-out calls, and Content-Type only with calls that have a body, so
// the sign-out is a POST without it.
TEST_F(ClientFixture, eachEndpointSendsItsMethodPathAndHeaders)
{
    transport->script({ScriptedTransport::answer(200, R"({"credits":1})")});
    runToEnd(queue, client().account("key-1"));
    transport->script({ScriptedTransport::answer(200, "{}")});
    runToEnd(queue, client().catalog());
    transport->script({ScriptedTransport::answer(200, actionAnswer)});
    runToEnd(queue, client().action(actionRequest(), "key-1"));
    transport->script({ScriptedTransport::answer(200, R"({"key":"k","email":"e"})")});
    runToEnd(queue, client().exchange("the code", "the verifier"));
    transport->script({ScriptedTransport::answer(204)});
    runToEnd(queue, client().signOut("key-1"));

    const Headers keyed {{"Accept", "application/json"}, {"User-Agent", "Vellory/1.2.3 (Linux)"},
        {"Authorization", "Bearer key-1"}};
    const Headers unkeyed {{"Accept", "application/json"}, {"User-Agent", "Vellory/1.2.3 (Linux)"}};
    const Headers withBody {{"Accept", "application/json"}, {"User-Agent", "Vellory/1.2.3 (Linux)"},
        {"Authorization", "Bearer key-1"}, {"Content-Type", "application/json"}};
    const Headers unkeyedWithBody {{"Accept", "application/json"}, {"User-Agent", "Vellory/1.2.3 (Linux)"},
        {"Content-Type", "application/json"}};
    const auto& sent = transport->requests;
    // Stops here if a request is missing, since the checks below index the list up to 4.
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[0],
        (HTTPClientRequest {"GET", "https://assistant.example/api/v1/account", keyed, std::nullopt, 30s}));
    EXPECT_EQ(sent[1],
        (HTTPClientRequest {"GET", "https://assistant.example/api/v1/catalog", unkeyed, std::nullopt, 30s}));
    // Compared field by field because the body is worked out from the request. An action may take
    // 180 seconds where the other calls here get 30 or 15.
    EXPECT_EQ(sent[2].method, "POST");
    EXPECT_EQ(sent[2].url, "https://assistant.example/api/v1/actions");
    EXPECT_EQ(sent[2].headers, withBody);
    EXPECT_EQ(sent[2].timeout, 180s);
    EXPECT_EQ(sent[2].body, actionRequest().toJSON().compactText());
    // JSON also allows a slash to be written with a backslash before it, and this pins the plain
    // form.
    EXPECT_NE(sent[2].body->find(R"("text":"a/b")"), std::string::npos);
    EXPECT_EQ(sent[3],
        (HTTPClientRequest {"POST", "https://assistant.example/api/v1/signin/exchange", unkeyedWithBody,
            R"({"code":"the code","verifier":"the verifier"})", 30s}));
    EXPECT_EQ(sent[4],
        (HTTPClientRequest {"POST", "https://assistant.example/api/v1/signout", keyed, std::nullopt, 15s}));
}

// A final slash on the base must not double the one before v1, and a base without a path puts v1
// directly below the host.
TEST_F(ClientFixture, endpointsGoBelowTheBaseAddressWithOrWithoutItsFinalSlash)
{
    for (const char* base : {"https://h.example/api", "https://h.example/api/"}) {
        transport->script({ScriptedTransport::answer(200, "{\"credits\":0}")});
        runToEnd(queue, client(base).account("k"));
        EXPECT_EQ(transport->requests.back().url, "https://h.example/api/v1/account") << base;
    }
    transport->script({ScriptedTransport::answer(200, "{}")});
    runToEnd(queue, client("https://h.example").catalog());
    EXPECT_EQ(transport->requests.back().url, "https://h.example/v1/catalog");
}

// Tests both edges of the range from each side. The body "{}" reads as a catalog, so the status
// alone decides the outcome.
TEST_F(ClientFixture, onlyTwoHundredToTwoNinetyNineSucceeds)
{
    for (int status : {200, 299}) {
        transport->script({ScriptedTransport::answer(status, "{}")});
        EXPECT_TRUE(runToEnd(queue, client().catalog()).succeeded()) << status;
    }
    for (int status : {199, 300}) {
        transport->script({ScriptedTransport::answer(status, "{}")});
        EXPECT_EQ(assistantErrorOf(runToEnd(queue, client().catalog())),
            AssistantError::server("The service answered with an error (" + std::to_string(status) + ")."));
    }
}

// A good status is not enough: the body must be JSON of the expected shape. An empty or blank
// body, a web page, a model with only a name and a bare array all fail alike.
TEST_F(ClientFixture, aSuccessThatDoesNotReadIsABadResponse)
{
    for (const char* body : {"", "  \n", "<html></html>", R"({"models":[{"name":"x"}]})", "[]"}) {
        transport->script({ScriptedTransport::answer(200, body)});
        EXPECT_EQ(assistantErrorOf(runToEnd(queue, client().catalog())), AssistantError::badResponse())
            << body;
    }
    // This result is valid in itself, but the credits are absent.
    transport->script({ScriptedTransport::answer(200, R"({"result":{"type":"none"}})")});
    EXPECT_EQ(assistantErrorOf(runToEnd(queue, client().action(actionRequest(), "k"))),
        AssistantError::badResponse());

    // Signing out needs nothing from the body, so no content and text that is not JSON both
    // succeed.
    transport->script({ScriptedTransport::answer(204)});
    EXPECT_TRUE(runToEnd(queue, client().signOut("k")).succeeded());
    transport->script({ScriptedTransport::answer(200, "not json at all")});
    EXPECT_TRUE(runToEnd(queue, client().signOut("k")).succeeded());
}

// The delays count from each failure, so the attempts fall at 0, 2 and 8 seconds on the manual
// clock. Stopping one millisecond short of each delay shows that no attempt comes early.
TEST_F(ClientFixture, connectionFailuresOfWorkRequestsAreSentAgainAfterTwoAndSixSeconds)
{
    transport->script({couldNotConnect("first"), couldNotConnect("second"), couldNotConnect("third")});
    TaskGroup group(queue);
    std::optional<TaskResult<AssistantAPI::ActionResponse>> result;
    // Started in a group instead of being run to its end, because the test has to look at the
    // state between the attempts.
    group.start(client().action(actionRequest(), "k"),
        std::function<void(TaskResult<AssistantAPI::ActionResponse>)>(
            [&](auto ended) { result.emplace(std::move(ended)); }));
    queue.runPending();
    EXPECT_EQ(transport->requests.size(), 1u);
    queue.advance(1999ms);
    EXPECT_EQ(transport->requests.size(), 1u);
    queue.advance(1ms);
    EXPECT_EQ(transport->requests.size(), 2u);
    queue.advance(5999ms);
    EXPECT_EQ(transport->requests.size(), 2u);
    // Two attempts have failed by now, but the caller hears nothing while one is still to come.
    EXPECT_FALSE(result);
    queue.advance(1ms);
    ASSERT_EQ(transport->requests.size(), 3u);
    // A repeat is the same request in full, including the request id inside its body.
    EXPECT_EQ(transport->requests[0], transport->requests[2]);
    ASSERT_TRUE(result);
    // With the delays used up, the last failure is the one reported, not the first.
    EXPECT_EQ(assistantErrorOf(std::move(*result)), AssistantError::unreachable("third"));
}

TEST_F(ClientFixture, whatIsNotRetried)
{
    // No delays: one attempt.
    transport->script({couldNotConnect()});
    // The failure is of the kind that is otherwise retried, so the empty list of delays is what
    // stops the client here.
    EXPECT_EQ(assistantErrorOf(runToEnd(queue, client("https://h/api", {}).section({}, "k"))),
        AssistantError::unreachable("Could not connect"));
    EXPECT_EQ(transport->requests.size(), 1u);

    struct Case {
        std::function<Task<void>(AssistantAPI)> call;
        ScriptedTransport::Outcome outcome;
        AssistantError expected;
    };
    // Turns tasks with different results into one type, so that they fit in one table. An error
    // still passes through the co_await, and taking the task by value keeps it alive in the
    // coroutine until it ends.
    const auto discard = [](auto task) -> Task<void> { co_await std::move(task); };
    const Case cases[] = {
        {[&](AssistantAPI api) { return discard(api.picture({}, "k")); },
            HTTPFailure(HTTPFailure::Kind::timedOut, "Operation timed out"),
            AssistantError::unreachable("Operation timed out")},
        {[&](AssistantAPI api) { return discard(api.action(actionRequest(), "k")); },
            ScriptedTransport::answer(429), AssistantError::rateLimited(std::nullopt)},
        {[&](AssistantAPI api) { return discard(api.action(actionRequest(), "k")); },
            HTTPFailure(HTTPFailure::Kind::badServerResponse, "Not HTTP"),
            AssistantError::unreachable("Not HTTP")},
        {[&](AssistantAPI api) { return discard(api.catalog()); },
            HTTPFailure(HTTPFailure::Kind::connectionLost, "Connection lost"),
            AssistantError::unreachable("Connection lost")},
        {[&](AssistantAPI api) { return discard(api.account("k")); }, ScriptedTransport::answer(503),
            AssistantError::server("The service answered with an error (503).")},
    };
    // These clients have the default delays, so a single request proves that the outcome or the
    // endpoint ruled out a retry, not an empty list of delays.
    for (const auto& c : cases) {
        transport->requests.clear();
        transport->script({c.outcome});
        EXPECT_EQ(assistantErrorOf(runToEnd(queue, c.call(client()))), c.expected);
        EXPECT_EQ(transport->requests.size(), 1u) << c.expected.message();
    }
}

// Covers two moments of cancelling: during the transfer, where the transport reports it as a
// failure, and during the wait before a retry. A caller can then tell a cancelled call from one
// that failed.
TEST_F(ClientFixture, aCancelledTransferOrWaitEndsAsCancellationNeverAsAnAssistantError)
{
    transport->script({HTTPFailure(HTTPFailure::Kind::cancelled, "Callback aborted")});
    EXPECT_TRUE(endedCancelled(runToEnd(queue, client().action(actionRequest(), "k"))));

    transport->requests.clear();
    transport->script({couldNotConnect()});
    TaskGroup group(queue);
    std::optional<TaskResult<AssistantAPI::ActionResponse>> result;
    auto handle = group.start(client().action(actionRequest(), "k"),
        std::function<void(TaskResult<AssistantAPI::ActionResponse>)>(
            [&](auto ended) { result.emplace(std::move(ended)); }));
    // One second is halfway through the first two-second delay, so the cancel arrives while the
    // task waits and no transfer is under way.
    queue.advance(1s);
    handle.cancel();
    queue.runPending();
    ASSERT_TRUE(result);
    EXPECT_TRUE(endedCancelled(std::move(*result)));
    // Ten seconds would take in both retries, at 2 and 8 seconds, if the cancelled wait still had
    // an effect.
    queue.advance(10s);
    EXPECT_EQ(transport->requests.size(), 1u);
}

// The scheme is compared without regard to case, and the port plays no part in the host's match:
// port 9 is accepted for a service on port 8080. Plain http is refused on another host, as are
// other schemes there and text that is no absolute address.
TEST_F(ClientFixture, anAccountLinkIsHttpsAnywhereOrAnythingOnTheServicesOwnHost)
{
    struct Case {
        std::string base;
        std::string url;
        bool accepted;
    };
    const Case cases[] = {
        {"https://svc.example/api", "https://billing.example/session/1", true},
        {"https://svc.example/api", "HTTPS://billing.example/x", true},
        {"https://svc.example/api", "http://svc.example/account", true},
        {"http://127.0.0.1:8080/api", "http://127.0.0.1:9/account", true},
        {"https://svc.example/api", "http://billing.example/account", false},
        {"https://svc.example/api", "ftp://billing.example/account", false},
        {"https://svc.example/api", "not a url", false},
        {"https://svc.example/api", "", false},
        {"https://svc.example/api", "/relative/path", false},
    };
    for (const auto& c : cases) {
        transport->script(
            {ScriptedTransport::answer(200, JSONValue(JSONValue::Object {{"url", c.url}}).compactText())});
        auto result = runToEnd(queue, client(c.base).accountLink("k"));
        // The expected text goes through the same parser, so the check does not depend on how that
        // parser writes a scheme given in capitals.
        if (c.accepted)
            EXPECT_EQ(std::move(result).get().text(), URL::parse(c.url)->text()) << c.url;
        else
            EXPECT_EQ(assistantErrorOf(std::move(result)), AssistantError::badResponse()) << c.url;
    }
    transport->script({ScriptedTransport::answer(200, R"({"link":"https://x"})")});
    EXPECT_EQ(assistantErrorOf(runToEnd(queue, client().accountLink("k"))), AssistantError::badResponse());
}

// The link is only built, never requested. It sits below the base path without v1, and the
// challenge is percent-encoded: "+", "/" and "=" become %2b, %2f and %3d, while the hyphen and
// underscore of the state stay as they are. A bare plus in a query is commonly read as a space.
TEST_F(ClientFixture, theSignInLinkFollowsTheBasePath)
{
    EXPECT_EQ(client("https://svc.example/api").signInURL("st-1_x", "ch+/=").text(),
        "https://svc.example/api/signin?state=st-1_x&challenge=ch%2b%2f%3d");
    EXPECT_EQ(client("https://svc.example/api/").signInURL("s", "c").text(),
        "https://svc.example/api/signin?state=s&challenge=c");
    EXPECT_EQ(client("https://svc.example").signInURL("s", "c").text(),
        "https://svc.example/signin?state=s&challenge=c");
    EXPECT_TRUE(transport->requests.empty());
}
