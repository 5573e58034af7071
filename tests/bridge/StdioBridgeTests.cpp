// The bridge's relay, its own answers and its watcher, over a transport the tests script.

#include "bridge/StdioBridge.h"
#include "platform/http/HTTPFailure.h"
#include "platform/UserDefaults.h"
#include "support/EnvironmentOverride.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <thread>

using namespace std::chrono_literals;
using namespace vellory;

namespace {

// The tests expect this same sentence for a refused connection and for a lost one. It also appears
// inside longer texts such as the bridge's own instructions and log line, so a new wording in the
// bridge has to be copied here.
const std::string notRunning
    = "Vellory is not running, or its MCP server is off. Open the Vellory app and try again.";

// Headers default to none, so an answer opens a session only when the caller passes a session
// header.
HTTPClientResponse answer(
    int status, std::string body, std::vector<std::pair<std::string, std::string>> headers = {})
{
    return {status, std::move(headers), std::move(body)};
}

// An application that answers as each test says, or is not there at all.
class FakeApplication final : public BridgeTransport {
public:
    // The mutex is held for the whole call because the bridge's watcher can send from its own
    // thread while a test reads or changes the fields. The request is recorded before the running
    // check, so attempts that fail to connect are counted in requests too.
    HTTPClientResponse send(const HTTPClientRequest& request, std::stop_token) override
    {
        std::lock_guard lock(mutex);
        requests.push_back(request);
        if (!running)
            throw HTTPFailure(HTTPFailure::Kind::cannotConnect, "Could not connect to server");
        JSONValue message = JSONValue::parse(*request.body);
        const std::string method = message.find("method") ? *message.find("method")->stringValue() : "";
        // A scripted answer wins over the built-in ones and is used up by whichever request comes
        // next, including the initialize and notifications that the bridge sends by itself. A
        // script must therefore list answers for those as well, in sending order.
        if (!scripted.empty()) {
            auto next = scripted.front();
            scripted.pop_front();
            return next;
        }
        // Each initialize gets a new number, session-1 and then session-2, which lets a test tell
        // a reopened session from the first. The header name is in lower case here, while the
        // bridge is expected to send it back as Mcp-Session-Id.
        if (method == "initialize")
            return answer(200,
                R"({"jsonrpc":"2.0","id":)" + message.find("id")->compactText()
                    + R"(,"result":{"protocolVersion":"2025-06-18","capabilities":{"tools":{}},"serverInfo":{"name":"vellory"}}})",
                {{"mcp-session-id", "session-" + std::to_string(++sessions)}});
        // A message without an ID is a notification, which is accepted with 202 and no body. This
        // has to come before the answers below, because they read the ID without checking that it
        // is there.
        if (!message.find("id"))
            return answer(202, "");
        if (method == "tools/list")
            return answer(200,
                R"({"jsonrpc":"2.0","id":)" + message.find("id")->compactText()
                    + R"(,"result":{"tools":[{"name":"list_projects"}]}})");
        return answer(200,
            R"({"jsonrpc":"2.0","id":)" + message.find("id")->compactText() + R"(,"result":{"ok":true}})");
    }

    // Lists the method of each recorded request in order of arrival, read back from the bodies.
    // Every recorded body must have a string method, since nothing is checked before the values
    // are used.
    std::vector<std::string> methods()
    {
        std::lock_guard lock(mutex);
        std::vector<std::string> names;
        for (const auto& request : requests)
            names.push_back(*JSONValue::parse(*request.body).find("method")->stringValue());
        return names;
    }
    // The name is compared exactly, case included, so tests also fix the spelling the bridge
    // sends. A header that is absent gives nullopt, while an index past the last request throws
    // from at().
    std::optional<std::string> headerOf(std::size_t index, std::string_view name)
    {
        std::lock_guard lock(mutex);
        for (const auto& [field, value] : requests.at(index).headers)
            if (field == name)
                return value;
        return std::nullopt;
    }

    // Guards the fields below against the watcher's thread. methods() and headerOf() lock it
    // themselves, so a test must not hold it when calling them: a std::mutex cannot be locked
    // twice by one thread.
    std::mutex mutex;
    bool running = true;
    int sessions = 0;
    // Used from front to back. An answer left over from one step would go to the first request of
    // the next.
    std::deque<HTTPClientResponse> scripted;
    std::vector<HTTPClientRequest> requests;
};

class StdioBridgeTest : public ::testing::Test {
protected:
    // The target is handed over as a function that reads the member, so a test can change target
    // after construction and the bridge sees it. The version 9.9.9 comes back in the serverInfo of
    // the answers the bridge makes itself. Both output callbacks lock, since the watcher writes
    // from its own thread.
    StdioBridgeTest()
        : bridge([this] { return target; }, application, "9.9.9", 20ms,
            [this](const std::string& message) {
                std::lock_guard lock(outputMutex);
                logged.push_back(message);
            },
            [this](const std::string& line) {
                std::lock_guard lock(outputMutex);
                lines.push_back(line);
            })
    {
    }

    // The lines written since the last call.
    std::vector<std::string> taken()
    {
        std::lock_guard lock(outputMutex);
        // The exchange returns the lines and empties the member under one lock, so a line written
        // at the same moment is neither lost nor returned twice.
        return std::exchange(lines, {});
    }
    // Relies on handleLine having written its answer before it returns. Lines left from earlier
    // steps would be counted too, so those must have been taken first. The check is an EXPECT
    // because ASSERT cannot be used in a function that returns a value; with no line at all, a
    // default value comes back.
    JSONValue one(std::string_view line)
    {
        bridge.handleLine(line);
        auto written = taken();
        EXPECT_EQ(written.size(), 1u) << line;
        return written.empty() ? JSONValue() : JSONValue::parse(written.front());
    }
    // For lines that come from the watcher rather than from handleLine. It only looks and leaves
    // the line in place, so the test still fetches it with taken(). The limit is measured on the
    // steady clock, which changes to the system time do not move.
    bool waitForLine(std::chrono::milliseconds limit = 2s)
    {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            {
                // The lock ends with the inner block, before the sleep; held through the sleep, it
                // would keep the writer out for nearly the whole wait.
                std::lock_guard lock(outputMutex);
                if (!lines.empty())
                    return true;
            }
            std::this_thread::sleep_for(2ms);
        }
        return false;
    }

    // Asks for protocol 2025-03-26, while the fake application answers 2025-06-18. The version in
    // the result thus shows whether the application or the bridge gave the answer.
    static constexpr std::string_view initialize
        = R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-03-26","clientInfo":{"name":"c"}}})";

    StdioBridge::Target target {"http://127.0.0.1:8417/mcp", "tok", true};
    // Shared with the bridge, so the test can script answers and read requests while the bridge
    // sends through the same object.
    std::shared_ptr<FakeApplication> application = std::make_shared<FakeApplication>();
    std::mutex outputMutex;
    std::vector<std::string> lines;
    std::vector<std::string> logged;
    // Must stay the last member. It is built after everything its callbacks use and destroyed
    // before any of it, so a callback cannot reach a mutex or vector that is already gone.
    StdioBridge bridge;
};

} // namespace

TEST_F(StdioBridgeTest, linesThatAreNoRequestGetTheirAnswerOrNone)
{
    for (std::string_view silent : {"", "   \t", R"({"jsonrpc":"2.0","id":1,"result":{}})", "{}",
             R"({"jsonrpc":"2.0","method":"notifications/progress"})"}) {
        // These are blank lines, a response, an object with neither ID nor method, and a
        // notification sent before initialize. None of them has a sender waiting for an answer.
        bridge.handleLine(silent);
        EXPECT_TRUE(taken().empty()) << silent;
    }
    // The array and the string are valid JSON but no objects, and they get the same error as
    // broken text. The error carries no ID, because none could be read.
    for (std::string_view garbage : {"[1,2]", R"("text")", "not json", "{\"a\":"})
        EXPECT_EQ(one(garbage).compactText(),
            R"({"error":{"code":-32700,"message":"The message is not a JSON object."},"jsonrpc":"2.0"})")
            << garbage;
    // An ID that is present but null is different from a missing one: it is refused with -32600
    // and sent back as null, whereas a message without an ID would be a notification and get no
    // answer.
    EXPECT_EQ(one(R"({"jsonrpc":"2.0","id":null,"method":"tools/list"})").compactText(),
        R"({"error":{"code":-32600,"message":"The request ID must be a string or an integer."},"id":null,"jsonrpc":"2.0"})");
    EXPECT_EQ(one(R"({"jsonrpc":"2.0","id":"p","method":"ping"})").compactText(),
        R"({"id":"p","jsonrpc":"2.0","result":{}})");
    EXPECT_TRUE(application->requests.empty()) << "none of these reaches the application";
}

TEST_F(StdioBridgeTest, initializeOpensTheSessionAndAnnouncesToolChanges)
{
    // The value is copied out within one expression, because the parsed answer is a temporary that
    // is gone at the end of the statement.
    JSONValue result = *one(initialize).find("result");
    // The application announced an empty tools object, so listChanged is added by the bridge,
    // which sends that notice itself when the application returns.
    EXPECT_EQ(result.find("capabilities")->compactText(), R"({"tools":{"listChanged":true}})");
    EXPECT_EQ(*result.find("protocolVersion"), JSONValue("2025-06-18"));
    // The client sent only initialize; the bridge follows it with notifications/initialized on its
    // own. That second request already carries the new session and the version the application
    // chose, not the one the client asked for.
    EXPECT_EQ(application->methods(), (std::vector<std::string> {"initialize", "notifications/initialized"}));
    EXPECT_EQ(application->headerOf(1, "Mcp-Session-Id"), "session-1");
    EXPECT_EQ(application->headerOf(1, "MCP-Protocol-Version"), "2025-06-18");
    EXPECT_EQ(application->headerOf(0, "Authorization"), "Bearer tok");

    EXPECT_EQ(one(R"({"jsonrpc":"2.0","id":5,"method":"tools/call","params":{"name":"x"}})").compactText(),
        R"({"id":5,"jsonrpc":"2.0","result":{"ok":true}})");
    EXPECT_EQ(application->headerOf(2, "Mcp-Session-Id"), "session-1");
}

TEST_F(StdioBridgeTest, aForgottenSessionIsOpenedAgainOnceAndTheRequestRepeated)
{
    one(initialize);
    // Only the next request gets the 404. The bridge then opens a session and repeats the request,
    // so six requests are recorded in all, and the one at index 5 is the repeated tools/list with
    // session-2.
    application->scripted
        = {answer(404, R"({"jsonrpc":"2.0","id":7,"error":{"code":-32600,"message":"gone"}})")};
    EXPECT_EQ(*one(R"({"jsonrpc":"2.0","id":7,"method":"tools/list"})").find("result"),
        JSONValue::parse(R"({"tools":[{"name":"list_projects"}]})"));
    EXPECT_EQ(application->methods(),
        (std::vector<std::string> {"initialize", "notifications/initialized", "tools/list", "initialize",
            "notifications/initialized", "tools/list"}));
    EXPECT_EQ(application->headerOf(5, "Mcp-Session-Id"), "session-2");

    // A second 404 in a row with a JSON-RPC body reaches the client as it came.
    std::string gone = R"({"jsonrpc":"2.0","id":8,"error":{"code":-32600,"message":"gone"}})";
    // The four answers go, in order, to the client's call, the bridge's new initialize, its
    // initialized notification and the repeated call. As the repeat fails too, the bridge stops
    // there instead of opening sessions for ever.
    application->scripted = {answer(404, gone),
        answer(200, R"({"jsonrpc":"2.0","id":0,"result":{}})", {{"Mcp-Session-Id", "session-9"}}),
        answer(202, ""), answer(404, gone)};
    bridge.handleLine(R"({"jsonrpc":"2.0","id":8,"method":"tools/call"})");
    EXPECT_EQ(taken(), std::vector<std::string> {gone});
}

TEST_F(StdioBridgeTest, whileTheApplicationIsAwayTheBridgeAnswersAndThenAnnouncesItsReturn)
{
    application->running = false;
    JSONValue result = *one(initialize).find("result");
    // With no application to agree on a version, the bridge returns the one the client asked for,
    // 2025-03-26, and puts the reason into the instructions.
    EXPECT_EQ(result,
        (JSONValue::Object {{"protocolVersion", "2025-03-26"},
            {"capabilities", JSONValue::Object {{"tools", JSONValue::Object {{"listChanged", true}}}}},
            {"serverInfo",
                JSONValue::Object {{"name", "vellory"}, {"title", "Vellory"}, {"version", "9.9.9"}}},
            {"instructions", notRunning + " The Vellory tools appear once the app can be reached."}}));
    EXPECT_EQ(logged.front(), "initialize answered by the bridge: " + notRunning);

    // No list has been fetched yet, so the list is empty rather than an error.
    EXPECT_EQ(one(R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})").compactText(),
        R"({"id":1,"jsonrpc":"2.0","result":{"tools":[]}})");
    // A failed tool call is reported as a result with isError and the sentence as text, whereas a
    // method without such a form, like resources/list below, gets the JSON-RPC error -32603.
    EXPECT_EQ(one(R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"x"}})").compactText(),
        R"({"id":2,"jsonrpc":"2.0","result":{"content":[{"text":")" + notRunning
            + R"(","type":"text"}],"isError":true}})");
    EXPECT_EQ(one(R"({"jsonrpc":"2.0","id":3,"method":"resources/list"})").compactText(),
        R"({"error":{"code":-32603,"message":")" + notRunning + R"("},"id":3,"jsonrpc":"2.0"})");
    EXPECT_EQ(one(R"({"jsonrpc":"2.0","id":4,"method":"ping"})").compactText(),
        R"({"id":4,"jsonrpc":"2.0","result":{}})");

    {
        // The watcher may be inside send at this moment, so running is changed under the
        // application's mutex.
        std::lock_guard lock(application->mutex);
        application->running = true;
    }
    // The client sends nothing here; the line has to come from the watcher.
    ASSERT_TRUE(waitForLine());
    std::this_thread::sleep_for(100ms); // a second notice would come by now
    EXPECT_EQ(taken(),
        std::vector<std::string> {R"({"jsonrpc":"2.0","method":"notifications/tools/list_changed"})"});
    // Taken only after taken() has returned, since that locks the same mutex.
    std::lock_guard lock(outputMutex);
    EXPECT_EQ(logged.back(), "Vellory is reachable again.");
}

TEST_F(StdioBridgeTest, theLastToolListIsKeptForWhenTheApplicationIsAway)
{
    one(initialize);
    one(R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})");
    application->running = false;
    // The list comes from the answer kept two lines earlier, but under the new request's ID 2.
    EXPECT_EQ(one(R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})").compactText(),
        R"({"id":2,"jsonrpc":"2.0","result":{"tools":[{"name":"list_projects"}]}})");
    // A protocol version in _meta marks the per-request form. The kept list is the same, but the
    // bridge wraps it in the fields of that form: server details, resultType and the caching
    // hints.
    EXPECT_EQ(
        one(R"({"jsonrpc":"2.0","id":3,"method":"tools/list","params":{"_meta":{"io.modelcontextprotocol/protocolVersion":"2026-07-28"}}})")
            .compactText(),
        R"({"id":3,"jsonrpc":"2.0","result":{"_meta":{"io.modelcontextprotocol/serverInfo":{"name":"vellory",)"
        R"("title":"Vellory","version":"9.9.9"}},"cacheScope":"public","resultType":"complete","tools":[{"name":)"
        R"("list_projects"}],"ttlMs":0}})");
}

TEST_F(StdioBridgeTest, aFailureInThePerRequestFormLeavesTheSessionAlone)
{
    one(initialize);
    application->scripted = {answer(500, "")};
    // This request fails with HTTP 500, yet the client still gets a usable discovery result, with
    // the failure told in its instructions.
    JSONValue discover = *one(R"({"jsonrpc":"2.0","id":1,"method":"server/discover"})").find("result");
    EXPECT_EQ(*discover.find("instructions"),
        JSONValue("Vellory answered with HTTP 500. The Vellory tools appear once the app can be reached."));
    EXPECT_EQ(discover.find("supportedVersions")->arrayValue()->size(), 5u);
    EXPECT_EQ(*discover.find("resultType"), JSONValue("complete"));

    // This call is in the session form. That it reaches the application with session-1 shows that
    // the failure before it did not close the session.
    one(R"({"jsonrpc":"2.0","id":2,"method":"tools/call"})");
    EXPECT_EQ(application->methods().back(), "tools/call");
    EXPECT_EQ(application->headerOf(application->requests.size() - 1, "Mcp-Session-Id"), "session-1");
    std::this_thread::sleep_for(60ms);
    EXPECT_TRUE(taken().empty()) << "no watcher, so no notice";
}

TEST_F(StdioBridgeTest, beforeInitializeSessionRequestsAreAnsweredByTheBridgeAndNothingIsWatched)
{
    // The application is running here, but without initialize there is no session to send the call
    // in, so the bridge refuses it and does not open one by itself.
    EXPECT_EQ(one(R"({"jsonrpc":"2.0","id":1,"method":"tools/call"})").compactText(),
        R"({"id":1,"jsonrpc":"2.0","result":{"content":[{"text":"The client has not sent initialize.","type":"text"}],"isError":true}})");
    bridge.handleLine(R"({"jsonrpc":"2.0","method":"notifications/cancelled"})");
    std::this_thread::sleep_for(60ms);
    EXPECT_TRUE(taken().empty());
    EXPECT_TRUE(application->requests.empty());
}

TEST_F(StdioBridgeTest, perRequestMessagesCarryTheirHeaders)
{
    struct Case {
        std::string name;
        std::string header;
    };
    for (const Case& c : std::vector<Case> {{"get_section", "get_section"}, {"café", "=?base64?Y2Fmw6k=?="},
             {" lead", "=?base64?IGxlYWQ=?="}, {"=?base64?x?=", "=?base64?PT9iYXNlNjQ/eD89?="},
             {"",
                 "=?base64?"
                 "?="}}) {
        // compactText adds the quotes and any escapes, so each name arrives as a valid JSON
        // string.
        bridge.handleLine(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":)"
            + JSONValue(c.name).compactText()
            + R"(,"_meta":{"io.modelcontextprotocol/protocolVersion":"2026-07-28"}}})");
        auto last = application->requests.size() - 1;
        EXPECT_EQ(application->headerOf(last, "Mcp-Name"), c.header) << c.name;
        EXPECT_EQ(application->headerOf(last, "Mcp-Method"), "tools/call");
        EXPECT_EQ(application->headerOf(last, "MCP-Protocol-Version"), "2026-07-28");
        // This form needs no session: no initialize was sent, and the request still goes out,
        // without a session header.
        EXPECT_FALSE(application->headerOf(last, "Mcp-Session-Id"));
    }
}

TEST_F(StdioBridgeTest, everyAnswerLeavesAsOneLine)
{
    one(initialize);
    // Line breaks inside the body would split it into several messages on standard output, so the
    // bridge has to write the JSON anew.
    application->scripted = {answer(
        200, "\n  {\"jsonrpc\": \"2.0\",\n \"id\": 1, \"result\": {\"b\": 1, \"a\": \"x\u2028y\"}}\n")};
    bridge.handleLine(R"({"jsonrpc":"2.0","id":1,"method":"x"})");
    EXPECT_EQ(
        taken(), std::vector<std::string> {R"({"id":1,"jsonrpc":"2.0","result":{"a":"x\u2028y","b":1}})"});
    application->scripted
        = {answer(200, "  {\"id\": 2, \"result\": {\"b\":1,\"a\":2}, \"jsonrpc\":\"2.0\"} ")};
    bridge.handleLine(R"({"jsonrpc":"2.0","id":2,"method":"x"})");
    // Already on one line, so only the outer spaces go; the inner spaces and the key order stay,
    // which shows it was not rewritten.
    EXPECT_EQ(taken(),
        std::vector<std::string> {"{\"id\": 2, \"result\": {\"b\":1,\"a\":2}, \"jsonrpc\":\"2.0\"}"});

    // There is no newline here, but some readers take U+2029 and U+0085 as line ends. The body is
    // therefore rewritten with both as escapes.
    application->scripted
        = {answer(200, "{\"jsonrpc\":\"2.0\",\"id\":3,\"result\":{\"t\":\"a\u2029b\u0085c\"}}")};
    bridge.handleLine(R"({"jsonrpc":"2.0","id":3,"method":"x"})");
    EXPECT_EQ(
        taken(), std::vector<std::string> {R"({"id":3,"jsonrpc":"2.0","result":{"t":"a\u2029b\u0085c"}})"});

    // One line, but not UTF-8: never passed on as it came; each bad byte becomes U+FFFD.
    application->scripted = {answer(200, "{\"jsonrpc\":\"2.0\",\"id\":4,\"result\":{\"t\":\"a\xFF\xC3" "b\"}}")};
    bridge.handleLine(R"({"jsonrpc":"2.0","id":4,"method":"x"})");
    // The literals are split before b because a hex escape takes in every hex digit that follows,
    // and b is one.
    EXPECT_EQ(taken(),
        std::vector<std::string> {"{\"jsonrpc\":\"2.0\",\"id\":4,\"result\":{\"t\":\"a\xEF\xBF\xBD\xEF\xBF\xBD" "b\"}}"});
}

TEST_F(StdioBridgeTest, compactAnswersAreToldApartWithoutBeingRead)
{
    struct Case {
        std::string body;
        bool passed;
    };
    // In the per-request form, so the cases need no initialize and each uses up exactly one
    // scripted answer.
    const std::string call = R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"x",)"
                             R"("_meta":{"io.modelcontextprotocol/protocolVersion":"2026-07-28"}}})";
    // The first case hides a key, brackets and an escaped backslash in a string, where they must
    // not count. The refused ones have the result only in a string or one level too deep, a second
    // object after the first, an open string, or a bracket that closes nothing.
    for (const Case& c : std::vector<Case> {
             {R"({"jsonrpc":"2.0","id":1,"result":{"t":"a \"error\":{ [\\"}})", true},
             {R"({"error":{"code":-32601,"message":"No such method."},"id":1,"jsonrpc":"2.0"})", true},
             {R"({"id":1,"jsonrpc":"2.0","result":[1,{"tools":[]}]})", true},
             {R"({"jsonrpc":"2.0","id":1,"note":"\"result\":{}"})", false},
             {R"({"jsonrpc":"2.0","id":1,"data":{"result":{}}})", false},
             {R"({"jsonrpc":"2.0","id":1,"result":{}}{"id":2,"result":{}})", false},
             {R"({"jsonrpc":"2.0","id":1,"result":{"t":"open})", false},
             {R"({"jsonrpc":"2.0","id":1,"result":{"t":[}]}})", false},
         }) {
        application->scripted = {answer(200, c.body)};
        bridge.handleLine(call);
        auto written = taken();
        ASSERT_EQ(written.size(), 1u) << c.body;
        if (c.passed)
            EXPECT_EQ(written.front(), c.body);
        else
            EXPECT_NE(written.front().find("Vellory answered with HTTP 200"), std::string::npos) << c.body;
    }

    // Only a list of tools in the result itself is kept for when the application is away.
    one(initialize);
    // The second body has its tools one level down and the word again inside a string. It reaches
    // the client unchanged but must not replace the kept list, so the answer given while away
    // still names "a".
    for (const std::string& body : {std::string(R"({"id":1,"jsonrpc":"2.0","result":{"tools":[{"name":"a"}]}})"),
             std::string(R"({"id":2,"jsonrpc":"2.0","result":{"x":{"tools":[{"name":"b"}]},"y":"\"tools\":"}})")}) {
        application->scripted = {answer(200, body)};
        EXPECT_EQ(one(R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})").compactText(), JSONValue::parse(body).compactText());
    }
    application->running = false;
    EXPECT_EQ(one(R"({"jsonrpc":"2.0","id":3,"method":"tools/list"})").compactText(),
        R"({"id":3,"jsonrpc":"2.0","result":{"tools":[{"name":"a"}]}})");
}

TEST_F(StdioBridgeTest, switchedOffNothingIsSentAndTheClientIsToldWhy)
{
    // The bridge asks for the target through its function, so the switch works without building a
    // new bridge.
    target.enabled = false;
    JSONValue result = *one(initialize).find("result");
    EXPECT_EQ(*result.find("instructions"),
        JSONValue(
            "The MCP server is switched off in Vellory. Turn it on in Vellory > Settings. The Vellory tools "
            "appear once the app can be reached."));
    EXPECT_TRUE(application->requests.empty());
    bridge.stopWatcher();
}

TEST(BridgeFailures, sentencesForAnswersAndFailures)
{
    EXPECT_EQ(StdioBridge::httpFailureMessage(401, ""),
        "Vellory refused the token. If this helper was given --token, update it to the one in Vellory > "
        "Settings.");
    // The body "Not found." does not appear in the sentence: for these statuses only the number is
    // told.
    for (int status : {403, 404, 405})
        EXPECT_EQ(StdioBridge::httpFailureMessage(status, "Not found.\n"),
            "Something other than Vellory answered on its port (HTTP " + std::to_string(status)
                + "). Check the port in Vellory > Settings.");
    // The excerpt is cut to 200 characters first and trimmed afterwards: 200 less the two leading
    // spaces leaves 198.
    EXPECT_EQ(StdioBridge::httpFailureMessage(500, "  " + std::string(300, 'x')),
        "Vellory answered with HTTP 500: " + std::string(198, 'x'));
    EXPECT_EQ(StdioBridge::httpFailureMessage(502, ""), "Vellory answered with HTTP 502.");
    EXPECT_EQ(
        StdioBridge::httpFailureMessage(200, "<html>\xff"), "Vellory answered with HTTP 200: <html>\uFFFD");

    // failureMessage takes an exception_ptr, so each failure is wrapped without being thrown. Of
    // the kinds tried here, only badServerResponse lets the word "detail" through.
    auto sentence = [](HTTPFailure::Kind kind) {
        return StdioBridge::failureMessage(std::make_exception_ptr(HTTPFailure(kind, "detail")));
    };
    EXPECT_EQ(sentence(HTTPFailure::Kind::cannotConnect), notRunning);
    EXPECT_EQ(sentence(HTTPFailure::Kind::connectionLost), notRunning);
    EXPECT_EQ(sentence(HTTPFailure::Kind::timedOut),
        "Vellory did not answer in time. Check that the app is responding and try again.");
    EXPECT_EQ(sentence(HTTPFailure::Kind::badServerResponse), "Could not reach Vellory: detail");
    EXPECT_EQ(StdioBridge::failureMessage(std::make_exception_ptr(StdioBridge::Unreachable("Why."))), "Why.");
}

TEST(BridgeTarget, theSettingsAreReadForEveryRequestWithTheirFallbacks)
{
    TemporaryFolder home;
    vellory::testing::EnvironmentOverride environment;
    environment.set("XDG_CONFIG_HOME", (home / "config").string());
    using Target = StdioBridge::Target;
    // No settings file exists yet, so these are the fallbacks: port 8417, no token, and switched
    // on.
    EXPECT_EQ(Target::current(std::nullopt, std::nullopt), (Target {"http://127.0.0.1:8417/mcp", "", true}));

    UserDefaults defaults(UserDefaults::standardPath());
    defaults.set("mcpToken", "stored");
    defaults.set("mcpEnabled", false);
    // A port that is out of range, zero or stored as text falls back to 8417 by itself; the stored
    // token and switch are still used beside it.
    for (auto [stored, port] : std::vector<std::pair<JSONValue, int>> {
             {9000, 9000}, {70000, 8417}, {-1, 8417}, {0, 8417}, {"9", 8417}}) {
        defaults.set("mcpPort", stored);
        EXPECT_EQ(Target::current(std::nullopt, std::nullopt),
            (Target {"http://127.0.0.1:" + std::to_string(port) + "/mcp", "stored", false}));
    }
    // The last port stored by the loop is the text "9", hence 8417 here. The given token replaces
    // only the stored token.
    EXPECT_EQ(Target::current(std::nullopt, "given"), (Target {"http://127.0.0.1:8417/mcp", "given", false}));
    // A given address replaces the stored port and also the stored switch: mcpEnabled is still
    // false, yet the target is enabled. The stored token goes along because localhost is this
    // computer.
    EXPECT_EQ(Target::current(URL::parse("http://localhost:9/x"), std::nullopt),
        (Target {"http://localhost:9/x", "stored", true}));
    EXPECT_EQ(Target::current(URL::parse("https://example.org/mcp"), std::nullopt),
        (Target {"https://example.org/mcp", "", true}))
        << "the stored token never leaves this computer";
}

TEST(BridgeTarget, aChangeToSettingsLeftAloneForAWhileIsSeenAtOnce)
{
    // Settings the bridge has trusted by their file's time stamps, changed to a value of the same
    // size, and then the file taken away.
    TemporaryFolder home;
    vellory::testing::EnvironmentOverride environment;
    environment.set("XDG_CONFIG_HOME", (home / "config").string());
    UserDefaults(UserDefaults::standardPath()).set("mcpPort", 9000);
    // Makes the file more than two seconds old before it is first read.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    using Target = StdioBridge::Target;
    EXPECT_EQ(Target::current(std::nullopt, std::nullopt).url, "http://127.0.0.1:9000/mcp");
    // Read twice, so that a copy kept from the first read has the chance to be used before the
    // file changes.
    EXPECT_EQ(Target::current(std::nullopt, std::nullopt).url, "http://127.0.0.1:9000/mcp");
    UserDefaults(UserDefaults::standardPath()).set("mcpPort", 9001);
    EXPECT_EQ(Target::current(std::nullopt, std::nullopt).url, "http://127.0.0.1:9001/mcp");
    std::filesystem::remove(UserDefaults::standardPath());
    EXPECT_EQ(Target::current(std::nullopt, std::nullopt).url, "http://127.0.0.1:8417/mcp");
}

TEST(BridgeTarget, theSettingsAreFoundWithOnlyAHomeFolder)
{
    TemporaryFolder home;
    vellory::testing::EnvironmentOverride environment;
    environment.set("XDG_CONFIG_HOME", std::nullopt);
    environment.set("HOME", home.path().string());
    // The path is written out instead of taken from standardPath, so the test also fixes where the
    // settings lie under the home folder.
    UserDefaults(home / ".config" / "vellory" / "app.vellory.Vellory.json").set("mcpPort", 9100);
    EXPECT_EQ(StdioBridge::Target::current(std::nullopt, std::nullopt).url, "http://127.0.0.1:9100/mcp");
}
