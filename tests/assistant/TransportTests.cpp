/*
 * Sends real HTTP exchanges through CurlTransport to a fake service on loopback and checks both
 * ends: what the service received and what the caller got back. A test scripts an answer for a
 * path, passes a request to send, and lets runToEnd drive the manual queue until the exchange
 * ends. Calling get on the result then yields the response or throws an HTTPFailure, whose kind
 * the failure tests compare.
 */
#include "assistant/AssistantTestSupport.h"
#include "platform/http/CurlTransport.h"
#include "support/EnvironmentOverride.h"
#include "support/FakeAssistantService.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

using namespace vellory;
using namespace vellory::testing;
using namespace std::chrono_literals;
using Answer = FakeAssistantService::Answer;

namespace {

struct PlainTransport : ::testing::Test {
    // Turns the thrown failure into a value that can be compared. The HTTPFailure after
    // ADD_FAILURE only satisfies the return type: its kind is other, which some tests expect, so
    // the recorded failure is what makes an unexpected success visible.
    HTTPFailure failureOf(HTTPClientRequest request)
    {
        try {
            std::move(runToEnd(queue, transport.send(std::move(request)))).get();
        } catch (const HTTPFailure& failure) {
            return failure;
        }
        ADD_FAILURE() << "the exchange did not fail";
        return HTTPFailure(HTTPFailure::Kind::other, "");
    }

    FakeAssistantService service {FakeAssistantService::Security::plain, ""};
    ManualMainQueue queue;
    // Declared last and so destroyed first, while the queue and the service still exist.
    CurlTransport transport;
};

} // namespace

TEST_F(PlainTransport, aPostWithoutBodyIsNoFormAndALargeBodyAsksForNoContinue)
{
    service.script("/echo", {Answer::json(201, "made", {{"X-Thing", "one"}})});
    const auto response = std::move(runToEnd(queue,
                                        transport.send({.method = "POST",
                                            .url = service.baseURL() + "/echo",
                                            .headers = {{"Accept", "application/json"}}})))
                              .get();
    EXPECT_EQ(response.status, 201);
    EXPECT_EQ(response.body, "made");
    // The name was scripted as X-Thing, so this passes only if the lookup ignores case.
    EXPECT_EQ(response.header("x-THING"), "one");
    EXPECT_FALSE(response.header("X-Other"));
    auto request = service.requests().back();
    EXPECT_EQ(request.method, "POST");
    EXPECT_TRUE(request.body.empty());
    // Left to itself, libcurl labels a POST as a urlencoded form, which would be untrue for a
    // request without a body.
    EXPECT_FALSE(request.headers.contains("content-type"));
    EXPECT_FALSE(request.headers.contains("expect"));
    EXPECT_EQ(request.headers.at("accept"), "application/json");

    // At 3 MiB the body is large enough for libcurl to add "Expect: 100-continue" by default and
    // hold the body back for the server's go-ahead.
    const std::string large(3 * 1024 * 1024, 'x');
    runToEnd(queue,
        transport.send({.method = "POST",
            .url = service.baseURL() + "/echo",
            .headers = {{"Content-Type", "application/octet-stream"}},
            .body = large}));
    request = service.requests().back();
    EXPECT_EQ(request.body, large);
    EXPECT_FALSE(request.headers.contains("expect"));
    EXPECT_EQ(request.headers.at("content-type"), "application/octet-stream");
}

TEST_F(PlainTransport, loopbackIsReachedWithoutTheEnvironmentsProxy)
{
    EnvironmentOverride environment;
    // If one of these proxies were used, the request would go to port 9 instead of the fake
    // service and "hi" would not come back.
    for (const char* name : {"http_proxy", "HTTPS_PROXY", "ALL_PROXY"})
        environment.set(name, "http://127.0.0.1:9");
    // Both spellings are cleared, so an exemption for loopback set on the machine cannot be what
    // makes the test pass.
    environment.set("no_proxy", std::nullopt);
    environment.set("NO_PROXY", std::nullopt);
    service.script("/hello", {Answer::json(200, "hi")});
    EXPECT_EQ(
        std::move(runToEnd(queue, transport.send({.method = "GET", .url = service.baseURL() + "/hello"})))
            .get()
            .body,
        "hi");
}

TEST_F(PlainTransport, plainHttpElsewhereAndHeadersThatBreakTheLineAreRefusedBeforeSending)
{
    // The kind shows when the refusal happens: a failed lookup of this host would be
    // cannotConnect, as the table in the last test has it, while other means that no lookup
    // decided it.
    EXPECT_EQ(failureOf({.method = "GET", .url = "http://vellory.invalid/v1/catalog"}).kind(),
        HTTPFailure::Kind::other);
    EXPECT_EQ(failureOf({.method = "GET", .url = "ftp://127.0.0.1/file"}).kind(), HTTPFailure::Kind::other);
    // A line break in a value or a name would start a header line of its own, and "X:Y" with "v"
    // would be read as the header X with the value "Y: v".
    for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>> {
             {"Authorization", "Bearer k\r\nX-Injected: 1"}, {"X-A\nB", "v"}, {"X:Y", "v"}}) {
        EXPECT_EQ(
            failureOf({.method = "GET", .url = service.baseURL() + "/x", .headers = {{name, value}}}).kind(),
            HTTPFailure::Kind::other);
    }
    // The kind alone could also come from a failure after sending; the empty list shows that
    // nothing went out.
    EXPECT_TRUE(service.requests().empty());
}

TEST_F(PlainTransport, failuresFallIntoTheirKinds)
{
    service.script("/drop", {Answer::drop()});
    service.script("/garbage", {Answer::garbage()});
    EXPECT_EQ(failureOf({.method = "GET", .url = service.baseURL() + "/drop"}).kind(),
        HTTPFailure::Kind::connectionLost);
    // Only the lack of a retry is checked here, not the exact kind.
    const auto garbage = failureOf({.method = "GET", .url = service.baseURL() + "/garbage"});
    EXPECT_FALSE(garbage.isRetryable()) << garbage.description();

    // Takes a port that was just in use: the inner service listens on it and is gone at the end of
    // the block, so connecting there is refused.
    std::uint16_t closedPort;
    {
        FakeAssistantService gone(FakeAssistantService::Security::plain);
        closedPort = gone.port();
    }
    const auto refused
        = failureOf({.method = "GET", .url = "http://127.0.0.1:" + std::to_string(closedPort) + "/"});
    EXPECT_EQ(refused.kind(), HTTPFailure::Kind::cannotConnect);
    EXPECT_TRUE(refused.isRetryable());
    EXPECT_FALSE(refused.description().empty());

    using Kind = HTTPFailure::Kind;
    // Covers codes that are hard to provoke over a plain loopback connection. Both TLS codes map
    // to other, not to cannotConnect.
    const std::pair<CURLcode, Kind> table[]
        = {{CURLE_ABORTED_BY_CALLBACK, Kind::cancelled}, {CURLE_COULDNT_RESOLVE_HOST, Kind::cannotConnect},
            {CURLE_COULDNT_CONNECT, Kind::cannotConnect}, {CURLE_GOT_NOTHING, Kind::connectionLost},
            {CURLE_SEND_ERROR, Kind::connectionLost}, {CURLE_RECV_ERROR, Kind::connectionLost},
            {CURLE_OPERATION_TIMEDOUT, Kind::timedOut}, {CURLE_WEIRD_SERVER_REPLY, Kind::badServerResponse},
            {CURLE_PEER_FAILED_VERIFICATION, Kind::other}, {CURLE_SSL_CONNECT_ERROR, Kind::other}};
    for (const auto& [code, kind] : table)
        EXPECT_EQ(HTTPFailure::kindOfCurlCode(code), kind) << code;
}
