// What the router answers to requests it accepts, called as the server calls it, and the tests of
// its gate on their own.

#include "mcp/server/JSONRPCResponse.h"
#include "mcp/server/MCPGate.h"
#include "mcp/server/MCPRouter.h"
#include "mcp/server/MCPServerInfo.h"
#include "mcp/server/MCPSessions.h"
#include "mcp/server/ServerTestSupport.h"
#include "mcp/tools/ToolError.h"
#include "store/StoreError.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vellory;
using namespace vellory::testing;

namespace {

// Used both to build the router and to authorize in send(), so the two cannot drift apart.
const std::string token = "s3cret-token_0123456789abcdefghijklmnopqrstu";

// Tools of our own, so results of every shape can be had whatever tools the app offers.
std::vector<Tool> fakeTools()
{
    // The description is built before name is moved into the Tool; the other way round it would be
    // made from a moved-from string. destructive is simply the opposite of readOnly, so "refuses"
    // is the one destructive tool here.
    auto tool = [](std::string name, Tool::Handler handler, bool readOnly = true) {
        std::string description = "Long text of " + name + ".";
        return Tool {.name = std::move(name),
            .summary = "Short.",
            .description = std::move(description),
            .readOnly = readOnly,
            .destructive = !readOnly,
            .params = {Param {.name = "text", .description = "Any text.", .required = false}},
            .handler = std::move(handler)};
    };
    // The order matters: the list tests expect the tools in this order and pick "refuses" by its
    // index, 3.
    return {
        tool("echo",
            [](const ToolArguments& arguments, const ToolContext& context) {
                // string() gives a null pointer when the argument was not sent. Answering "none"
                // then makes a call without arguments distinguishable from one with a text.
                const std::string* text = arguments.string("text");
                // Returns the caller's name as "by", so tests can see which client name reached
                // the tool. Keys come out sorted and the slash in "z/a" unescaped:
                // `{"by":"Per","text":"hi","z/a":1}`.
                return ToolResult::json(
                    JSONValue::Object {{"text", text ? *text : "none"}, {"by", context.actor}, {"z/a", 1}});
            }),
        tool("markdown",
            [](const ToolArguments&, const ToolContext&) { return ToolResult::markdown("# Title\n"); }),
        tool("picture",
            [](const ToolArguments&, const ToolContext&) {
                // Three bytes fill exactly one base64 group of four characters, so the expected
                // data is "/9j/" without padding.
                return ToolResult::image(JSONValue::Object {{"width", 1}}, {0xff, 0xd8, 0xff}, "image/jpeg");
            }),
        tool(
            "refuses",
            [](const ToolArguments&, const ToolContext&) -> ToolResult {
                // Thrown from inside a handler to show that the router turns a store error into a
                // result with isError and this message as its text. The lambda needs its explicit
                // return type because it never returns.
                throw StoreError::invalidArgument("A comment needs text.");
            },
            false),
        tool(
            "éclair", [](const ToolArguments&, const ToolContext&) { return ToolResult::markdown("sweet"); }),
    };
}

// Calls handle() directly, with no socket or HTTP parser in between. Header names are therefore
// written in lower case by the tests themselves, the form in which the router looks them up.
class RouterTest : public ::testing::Test {
protected:
    RouterTest()
    {
        // Set in the constructor body, when served already exists. The hook fires during handle(),
        // so a test can read served as soon as send() returns.
        router.onRequest = [this](const std::string& client) { served.push_back(client); };
    }

    HTTPResponse send(std::string_view body, std::map<std::string, std::string> headers = {})
    {
        HTTPRequest request {"POST", "/mcp", "HTTP/1.1", std::move(headers), std::string(body)};
        // emplace() keeps an entry that is already there, so a host or authorization header given
        // by a test wins over these defaults.
        request.headers.emplace("host", "127.0.0.1:8417");
        request.headers.emplace("authorization", "Bearer " + token);
        return router.handle(request);
    }

    // The answer's JSON body, checked to be a 200 JSON answer.
    JSONValue result(std::string_view body, std::map<std::string, std::string> headers = {})
    {
        HTTPResponse response = send(body, std::move(headers));
        // EXPECT, because GoogleTest's ASSERT macros return from the function without a value and
        // so do not compile in one that returns something.
        EXPECT_EQ(response.status, 200) << response.body;
        EXPECT_EQ(response.headers.at("Content-Type"), "application/json");
        JSONValue answer = JSONValue::parse(response.body);
        // Points into answer, a local, so the value is copied out on return. Without a "result"
        // member a default JSONValue is returned and the failure is already recorded.
        const JSONValue* found = answer.find("result");
        EXPECT_TRUE(found) << response.body;
        return found ? *found : JSONValue();
    }

    // Opens a session and returns its ID. The default params name a client, the name later
    // expected in served and in tool output, but no protocol version.
    std::string initialize(std::string_view params = R"({"clientInfo":{"name":"Claude"}})")
    {
        HTTPResponse response
            = send(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":)" + std::string(params) + "}");
        EXPECT_EQ(response.status, 200);
        // operator[] gives an empty string when the header is absent, so a missing ID shows up in
        // the caller's checks instead of as an exception here.
        return response.headers["Mcp-Session-Id"];
    }

    static std::map<std::string, std::string> perRequestHeaders(std::string method)
    {
        return {{"mcp-protocol-version", "2026-07-28"}, {"mcp-method", std::move(method)}};
    }

    // A self-contained request whose _meta holds version, capabilities and client info. The client
    // is called "Per", which tells its requests apart from those of initialize() in served.
    // moreParams needs its leading comma, as it is appended right after _meta.
    static std::string perRequest(std::string_view method, std::string_view moreParams = "")
    {
        return R"({"jsonrpc":"2.0","id":9,"method":")" + std::string(method)
            + R"(","params":{"_meta":{"io.modelcontextprotocol/protocolVersion":"2026-07-28",)"
              R"("io.modelcontextprotocol/clientCapabilities":{},"io.modelcontextprotocol/clientInfo":{"name":"Per"}})"
            + std::string(moreParams) + "}}";
    }

    // Declared in order of dependence: the store is built on the queue and the router's tools on
    // the store. Destruction runs the other way, so nothing is destroyed before what was built on
    // it.
    ManualMainQueue queue;
    LibraryStore store {queue, std::vector<Project> {lighthouseProject()}};
    // The version "1.2.3" given here is the one expected back in serverInfo.
    MCPRouter router {
        ToolRegistry(ToolKit(store, ExportsFolder::privateTemporary()), fakeTools()), token, "1.2.3", {}};
    // One client name for each request the router reports through onRequest, in order. initialize
    // counts too; requests refused with 404 and notifications do not, and several tests rely on
    // those totals.
    std::vector<std::string> served;
};

} // namespace

TEST(RouterGate, loopbackHostsPassAndLookalikesDoNot)
{
    // The port is optional and case does not matter. The IPv6 address is accepted in brackets with
    // or without a port, and unbracketed when a port follows.
    for (std::string_view host : {"localhost:8417", "127.0.0.1", "[::1]:8417", "[::1]", "LOCALHOST",
             "localhost", "127.0.0.1:1", "::1:8417"})
        EXPECT_TRUE(MCPGate::isLoopbackHost(host)) << host;
    for (std::string_view host :
        {"localhost.evil.example", "localhost.evil.example:8417", "::1", "[::1", "evil.example", "",
            "127.0.0.2", "localhost@evil.example", "[::2]", "0.0.0.0:8417", "127.0.0.1.nip.io"})
        EXPECT_FALSE(MCPGate::isLoopbackHost(host)) << host;
}

TEST(RouterGate, onlyLoopbackWebOriginsPass)
{
    // Scheme and host are compared without regard to case, the port may be any number or absent,
    // and a lone trailing slash is tolerated.
    for (std::string_view origin : {"http://localhost:5173", "https://127.0.0.1", "http://[::1]:8417",
             "HTTP://LOCALHOST", "http://localhost/"})
        EXPECT_TRUE(MCPGate::isLoopbackOrigin(origin)) << origin;
    for (std::string_view origin : {"null", "file://", "file:///etc", "http://localhost.evil.example",
             "https://evil.example", "ws://localhost", "chrome-extension://localhost", "http://",
             "http://localhost:x", "localhost", "http://[::1", "http://127.0.0.1.evil.example:80"})
        EXPECT_FALSE(MCPGate::isLoopbackOrigin(origin)) << origin;
}

TEST(RouterGate, theBearerTokenIsComparedExactly)
{
    MCPGate gate(token);
    // An absent header is its own case, apart from one with nothing after the scheme, hence the
    // optional.
    struct Case {
        std::optional<std::string> header;
        bool passes;
    };
    // The scheme is matched in any case, and blanks around the token are ignored. The token itself
    // must match whole: one character more, one less, or a second word after it fails, as does the
    // bare token without its scheme.
    for (const Case& c : std::vector<Case> {
             {"Bearer " + token, true},
             {"bearer " + token, true},
             {"BEARER " + token, true},
             {"Bearer    " + token, true},
             {"Bearer " + token + "  \t", true},
             {std::nullopt, false},
             {"Bearer", false},
             {"Bearer   ", false},
             {"Basic " + token, false},
             {token, false},
             {"Bearer " + token + "x", false},
             {"Bearer " + token.substr(1), false},
             {"Bearer " + token + " x", false},
         }) {
        HTTPRequest request {"POST", "/mcp", "HTTP/1.1", {}, {}};
        if (c.header)
            request.headers["authorization"] = *c.header;
        EXPECT_EQ(gate.isAuthorized(request), c.passes) << c.header.value_or("(none)");
    }

    gate.setToken("");
    EXPECT_FALSE(
        gate.isAuthorized(HTTPRequest {"POST", "/mcp", "HTTP/1.1", {{"authorization", "Bearer "}}, {}}));
    EXPECT_FALSE(MCPGate::constantTimeEquals("", ""));
    EXPECT_TRUE(MCPGate::constantTimeEquals("abc", "abc"));
    // Length is part of the comparison. Looking at the common prefix alone would take "abcd" and
    // "ab" for "abc".
    EXPECT_FALSE(MCPGate::constantTimeEquals("abcd", "abc"));
    EXPECT_FALSE(MCPGate::constantTimeEquals("ab", "abc"));
}

// One request is spoiled step by step and never repaired, so each status shows which check comes
// first. The right token with the wrong method gives 405, without the token 401, and with another
// path 404, although the earlier faults are still there.
TEST_F(RouterTest, theMethodIsLookedAtLastAndTheQueryIsNotPartOfThePath)
{
    HTTPRequest get {
        "GET", "/mcp?x=1", "HTTP/1.1", {{"host", "localhost"}, {"authorization", "Bearer " + token}}, {}};
    // Compares the entire response: the Allow header and nothing else, with an empty body. The
    // path matched despite "?x=1".
    EXPECT_EQ(router.handle(get), (HTTPResponse {405, {{"Allow", "POST"}}, {}}));
    get.method = "OPTIONS";
    EXPECT_EQ(router.handle(get).status, 405);
    get.headers.erase("authorization");
    EXPECT_EQ(router.handle(get).status, 401);
    // The path is case-sensitive, unlike the host and the bearer scheme.
    get.target = "/MCP";
    EXPECT_EQ(router.handle(get).status, 404);

    // No content type and no accepted types are read as JSON; JSON with a charset, or among others, passes.
    EXPECT_EQ(result(R"({"jsonrpc":"2.0","id":1,"method":"ping","params":{"_meta":{}}})",
                  {{"mcp-session-id", initialize()}, {"content-type", "Application/JSON; charset=utf-8"},
                      {"accept", "text/event-stream, application/json"}}),
        JSONValue::Object {});
    // A page on another loopback port is let through by its origin, and the wildcard counts as
    // accepting JSON.
    EXPECT_EQ(result(R"({"jsonrpc":"2.0","id":1,"method":"ping"})",
                  {{"mcp-session-id", initialize()}, {"origin", "http://localhost:5173"}, {"accept", "*/*"}}),
        JSONValue::Object {});
}

TEST_F(RouterTest, initializeOpensASessionWithTheNegotiatedVersion)
{
    // protocolVersion is raw JSON put into the body, quotes included, which lets the table also
    // send a number and null.
    struct Case {
        const char* protocolVersion;
        const char* answered;
    };
    // A dated version that sessions support is answered as asked. Anything else gets 2025-11-25,
    // and that includes 2026-07-28, which is served per request and not through a session.
    for (const Case& c : std::vector<Case> {{R"("2025-06-18")", "2025-06-18"},
             {R"("2024-11-05")", "2024-11-05"}, {R"("2026-07-28")", "2025-11-25"},
             {R"("2030-01-01")", "2025-11-25"}, {"20250618", "2025-11-25"}, {"null", "2025-11-25"}}) {
        HTTPResponse response
            = send(R"({"jsonrpc":"2.0","id":"i","method":"initialize","params":{"protocolVersion":)"
                + std::string(c.protocolVersion) + "}}");
        JSONValue answer = JSONValue::parse(response.body);
        EXPECT_EQ(answer,
            (JSONValue::Object {{"jsonrpc", "2.0"}, {"id", "i"},
                {"result",
                    JSONValue::Object {{"protocolVersion", c.answered},
                        {"capabilities", JSONValue::Object {{"tools", JSONValue::Object {}}}},
                        {"serverInfo",
                            JSONValue::Object {
                                {"name", "vellory"}, {"title", "Vellory"}, {"version", "1.2.3"}}},
                        {"instructions", MCPServerInfo::instructions()}}}}))
            << c.protocolVersion;
        const std::string& id = response.headers["Mcp-Session-Id"];
        // Must stop the test on failure, since id[14] is read below. 36 characters is a UUID: 32
        // hex digits and 4 hyphens.
        ASSERT_EQ(id.size(), 36u);
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef-"), std::string::npos) << id;
        // The version digit of a UUID follows the first two groups and their hyphens: 8 + 1 + 4 +
        // 1 = 14. A 4 there marks a random one.
        EXPECT_EQ(id[14], '4');
        // The session keeps the version that was answered, not the one asked for. at() throws if
        // the ID in the header is not in the table.
        EXPECT_EQ(router.sessions().at(id).protocolVersion, c.answered);
    }
    // Six cases opened six sessions; a repeated initialize does not replace an earlier one. None
    // of them sent clientInfo, so all six were reported under the fallback name.
    EXPECT_EQ(router.sessions().size(), 6u);
    EXPECT_EQ(served, std::vector<std::string>(6, "MCP client"));
}

TEST_F(RouterTest, theInstructionsAreThirteenLines)
{
    const std::string& text = MCPServerInfo::instructions();
    // Twelve line breaks make thirteen lines because the text ends in a full stop, not in a line
    // break. A trailing one would change this count.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 12);
    EXPECT_TRUE(
        text.starts_with("Vellory is a writing app. These tools work on the author's live manuscript"));
    EXPECT_TRUE(text.ends_with("project_id is optional: it defaults to the project open in the app."));
    EXPECT_NE(text.find("get_editor_context says what the author has open."), std::string::npos);
}

TEST(RouterClientName, oneLineWithoutControlsAndAtMostSixtyCharacters)
{
    struct Case {
        JSONValue info;
        std::string name;
    };
    const std::string eighty(80, 'n');
    // The title is preferred, then the name, then a fixed fallback; a value that is blank, of
    // another type or empty after filtering is passed over. Runs of line breaks become one space,
    // while tabs, escape characters and direction marks are dropped. Only the escape character
    // itself goes, so "[31m" stays as text. The limit counts visible characters: 59 letters plus
    // an e with its combining accent make 60, so the accent is kept and the x cut.
    for (const Case& c : std::vector<Case> {
             {JSONValue::Object {{"title", "Claude Desktop"}, {"name", "claude-ai"}}, "Claude Desktop"},
             {JSONValue::Object {{"title", "   "}, {"name", "claude-ai"}}, "claude-ai"},
             {JSONValue::Object {{"title", 5}, {"name", "cursor"}}, "cursor"},
             {JSONValue::Object {{"name", "multi\nline\r\n\nname"}}, "multi line name"},
             {JSONValue::Object {{"name", "\u2028 padded\t "}}, "padded"},
             {JSONValue::Object {{"name", eighty}}, std::string(60, 'n')},
             {JSONValue::Object {{"name", std::string(59, 'a') + "e\u0301x"}},
                 std::string(59, 'a') + "e\u0301"},
             {JSONValue::Object {{"name", "evil\u202Egnp.exe\x1b[31m\u2066x\u0085y"}}, "evilgnp.exe[31mx y"},
             {JSONValue::Object {{"name", "tab\tinside"}}, "tabinside"},
             {JSONValue::Object {{"name", "\x07\x1b"}}, "MCP client"},
             {JSONValue::Object {{"title", JSONValue()}, {"name", JSONValue::Array {}}}, "MCP client"},
             {JSONValue::Object {}, "MCP client"},
             {"Claude", "MCP client"},
         })
        EXPECT_EQ(MCPSessions::clientName(&c.info), c.name) << c.info.compactText();
    // A null pointer stands for a client that sent no info at all and gets the same fallback.
    EXPECT_EQ(MCPSessions::clientName(nullptr), "MCP client");
}

TEST_F(RouterTest, sessionsAreFoundByTheirExactIDAndAcceptAnyDatedVersion)
{
    std::string session = initialize();
    std::string upper = session;
    std::transform(
        upper.begin(), upper.end(), upper.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
    // The ID differs in letter case alone, and that is enough for it to be unknown.
    EXPECT_EQ(send(R"({"jsonrpc":"2.0","id":1,"method":"ping"})", {{"mcp-session-id", upper}}).status, 404);

    // The session was opened once, yet the header may name each of these versions, not just the
    // negotiated one. RouterRefusalTests covers 2026-07-28, which is refused there.
    for (const char* version : {"2024-11-05", "2025-03-26", "2025-06-18", "2025-11-25"})
        EXPECT_EQ(result(R"({"jsonrpc":"2.0","id":1,"method":"ping"})",
                      {{"mcp-session-id", session}, {"mcp-protocol-version", version}}),
            JSONValue::Object {})
            << version;
    // One initialize and four pings make five. The 404 above is not among them.
    EXPECT_EQ(served, std::vector<std::string>(5, "Claude"));
}

TEST_F(RouterTest, the65thSessionEvictsTheLeastRecentlyUsed)
{
    std::vector<std::string> sessions;
    // Fills the table exactly to its limit without evicting, and keeps the IDs from oldest to
    // newest.
    for (std::size_t i = 0; i < MCPSessions::maxSessions; ++i)
        sessions.push_back(initialize());
    // The oldest one is used again, so the second oldest is the one to go.
    EXPECT_EQ(result(R"({"jsonrpc":"2.0","id":1,"method":"ping"})", {{"mcp-session-id", sessions[0]}}),
        JSONValue::Object {});
    // One session over the limit. The ping has just renewed sessions[0], so sessions[1] is now the
    // least recently used; evicting by age alone would have removed sessions[0].
    std::string newest = initialize();

    EXPECT_EQ(router.sessions().size(), MCPSessions::maxSessions);
    EXPECT_TRUE(router.sessions().contains(sessions[0]));
    EXPECT_FALSE(router.sessions().contains(sessions[1]));
    EXPECT_TRUE(router.sessions().contains(newest));
    // An evicted session is answered like one that never existed, which tells the client to
    // initialize again.
    EXPECT_EQ(
        send(R"({"jsonrpc":"2.0","id":1,"method":"ping"})", {{"mcp-session-id", sessions[1]}}).status, 404);
}

TEST_F(RouterTest, idsAreEchoedAsReceivedAndNotificationsGetNothing)
{
    std::string session = initialize();
    // Both sides are written out by the same JSON code, so the number forms are compared as that
    // code prints them, not against the literal in this list.
    for (const char* id : {"7", "7.0", R"("abc")", "-3", "8999999999999999"}) {
        HTTPResponse response = send(R"({"jsonrpc":"2.0","id":)" + std::string(id) + R"(,"method":"ping"})",
            {{"mcp-session-id", session}});
        EXPECT_EQ(
            JSONValue::parse(response.body).find("id")->compactText(), JSONValue::parse(id).compactText())
            << id;
    }
    // Drops the entries of initialize and the pings, so that the check at the end concerns the
    // notifications alone.
    served.clear();
    // An unknown session or version would be refused in a request, but a notification has no ID to
    // answer to. It gets an empty 202 whatever these headers say.
    for (const auto& headers : std::vector<std::map<std::string, std::string>> {
             {}, {{"mcp-session-id", "unknown"}}, {{"mcp-protocol-version", "1999-01-01"}}})
        EXPECT_EQ(send(R"({"jsonrpc":"2.0","method":"notifications/initialized"})", headers),
            (HTTPResponse {202, {}, {}}));
    EXPECT_TRUE(served.empty());
}

TEST_F(RouterTest, perRequestModeAnswersDiscoveryListsAndCallsWithoutASession)
{
    JSONValue serverInfo
        = JSONValue::Object {{"name", "vellory"}, {"title", "Vellory"}, {"version", "1.2.3"}};
    // Added to each per-request result. With no initialize to introduce the server, the results
    // carry its name and version themselves.
    JSONValue meta = JSONValue::Object {{"io.modelcontextprotocol/serverInfo", serverInfo}};
    EXPECT_EQ(result(perRequest("server/discover"), perRequestHeaders("server/discover")),
        (JSONValue::Object {
            {"supportedVersions",
                JSONValue::Array {"2026-07-28", "2025-11-25", "2025-06-18", "2025-03-26", "2024-11-05"}},
            {"capabilities", JSONValue::Object {{"tools", JSONValue::Object {}}}},
            {"instructions", MCPServerInfo::instructions()}, {"ttlMs", 300000}, {"cacheScope", "public"},
            {"resultType", "complete"}, {"_meta", meta}}));

    // A session header that names nothing is not looked at, and no session comes of it.
    auto headers = perRequestHeaders("tools/list");
    headers["mcp-session-id"] = "not-a-session";
    // A null cursor is read as none. A string would be refused, as there are no further pages.
    JSONValue list = result(perRequest("tools/list", R"(,"cursor":null)"), headers);
    EXPECT_EQ(list.find("tools")->arrayValue()->size(), 5u);
    EXPECT_EQ(*list.find("ttlMs"), JSONValue(300000));
    EXPECT_EQ(*list.find("cacheScope"), JSONValue("public"));
    EXPECT_EQ(*list.find("resultType"), JSONValue("complete"));
    EXPECT_EQ(*list.find("_meta"), meta);

    // Assigning a new map also drops the unknown session header of the previous request. A
    // tools/call needs Mcp-Name besides, and it must agree with params.name.
    headers = perRequestHeaders("tools/call");
    headers["mcp-name"] = "echo";
    // "by" is "Per", taken from clientInfo in the request's own _meta, since no session holds a
    // name.
    EXPECT_EQ(result(perRequest("tools/call", R"(,"name":"echo","arguments":{"text":"hi"})"), headers),
        (JSONValue::Object {{"content",
                                JSONValue::Array {JSONValue::Object {
                                    {"type", "text"}, {"text", R"({"by":"Per","text":"hi","z/a":1})"}}}},
            {"isError", false}, {"resultType", "complete"}, {"_meta", meta}}));
    // The encoded form of a name, as clients send names that are not plain ASCII.
    headers["mcp-name"] = "=?base64?w6ljbGFpcg==?=";
    EXPECT_EQ(result(perRequest("tools/call", R"(,"name":"éclair")"), headers).find("content")->compactText(),
        R"([{"text":"sweet","type":"text"}])");
    // A failing tool is still a complete result.
    headers["mcp-name"] = "refuses";
    // result() insists on status 200, so this also shows that a tool's failure is not an HTTP
    // error.
    JSONValue refused = result(perRequest("tools/call", R"(,"name":"refuses")"), headers);
    EXPECT_EQ(*refused.find("isError"), JSONValue(true));
    EXPECT_EQ(*refused.find("resultType"), JSONValue("complete"));
    EXPECT_TRUE(router.sessions().empty());
    // One discovery, one list and three calls. The failing tool's call counts as served like the
    // others.
    EXPECT_EQ(served, std::vector<std::string>(5, "Per"));
}

TEST_F(RouterTest, aNameHeaderIsComparedAsDecodedOrAsItStands)
{
    struct Case {
        const char* name;
        const char* header;
        bool matches;
    };
    // Base64 without its padding or with a foreign character does not match, and plain names are
    // compared by case. In the last row the prefix =?base64? (9 characters) and the suffix ?= (2)
    // need at least 11, but the text has 10, so it is compared as it stands.
    for (const Case& c : std::vector<Case> {
             {"echo", "echo", true},
             {"echo", "=?base64?ZWNobw==?=", true},
             {"echo", "=?base64?ZWNobw?=", false},
             {"echo", "=?base64?ZW*obw==?=", false},
             {"echo", "Echo", false},
             {"=?base64?"
              "?=",
                 "=?base64?"
                 "?=",
                 false},
             {"",
                 "=?base64?"
                 "?=",
                 true},
             {"=?base64?=", "=?base64?=", true},
         }) {
        auto headers = perRequestHeaders("tools/call");
        headers["mcp-name"] = c.header;
        // The name goes through JSONValue so that it is quoted and escaped properly in the body.
        HTTPResponse response
            = send(perRequest("tools/call", R"(,"name":)" + JSONValue(c.name).compactText()), headers);
        // Looks for the mismatch code alone. Some matching names belong to no tool and still fail
        // later with another error, which is not the concern here.
        bool mismatch = response.body.find("-32020") != std::string::npos;
        EXPECT_EQ(!mismatch, c.matches) << c.name << " " << c.header << " " << response.body;
    }
}

TEST_F(RouterTest, sessionMethodsAnswerWithoutPerRequestMembers)
{
    std::map<std::string, std::string> session {{"mcp-session-id", initialize()}};
    // Null params are accepted like absent ones. The whole response is compared, so an extra
    // header or member would fail.
    EXPECT_EQ(send(R"({"jsonrpc":"2.0","id":2,"method":"ping","params":null})", session),
        (HTTPResponse {
            200, {{"Content-Type", "application/json"}}, R"({"id":2,"jsonrpc":"2.0","result":{}})"}));

    JSONValue list
        = result(R"({"jsonrpc":"2.0","id":1,"method":"tools/list","params":{"cursor":null}})", session);
    ASSERT_EQ(list.find("tools")->arrayValue()->size(), 5u);
    // The tool's short summary is not sent. The schema is compared with what the registry
    // produces, so its content is not tested here.
    EXPECT_EQ(list.find("tools")->arrayValue()->at(3),
        (JSONValue::Object {{"name", "refuses"}, {"description", "Long text of refuses."},
            {"inputSchema", router.registry().tools()[3].inputSchema()},
            {"annotations",
                JSONValue::Object {
                    {"readOnlyHint", false}, {"destructiveHint", true}, {"openWorldHint", false}}}}));
    // "tools" is the sole member: resultType, ttlMs, cacheScope and _meta belong to per-request
    // answers.
    EXPECT_EQ(list.objectValue()->size(), 1u);

    // arguments is raw JSON and defaults to null, which is treated as no arguments.
    auto call = [&](std::string_view name, std::string_view arguments = "null") {
        return result(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":")"
                + std::string(name) + R"(","arguments":)" + std::string(arguments) + "}}",
            session)
            .compactText();
    };
    // A JSON result travels as text inside the answer's JSON, which is why its quotes are escaped.
    EXPECT_EQ(call("echo"),
        R"({"content":[{"text":"{\"by\":\"Claude\",\"text\":\"none\",\"z/a\":1}","type":"text"}],"isError":false})");
    EXPECT_EQ(call("markdown"), R"({"content":[{"text":"# Title\n","type":"text"}],"isError":false})");
    EXPECT_EQ(call("picture"),
        R"({"content":[{"text":"{\"width\":1}","type":"text"},{"data":"/9j/","mimeType":"image/jpeg","type":"image"}],"isError":false})");
    EXPECT_EQ(
        call("refuses"), R"({"content":[{"text":"A comment needs text.","type":"text"}],"isError":true})");
    // A wrong argument name is reported as a tool result with isError, whereas arguments that are
    // not an object get the JSON-RPC error -32602.
    EXPECT_EQ(call("echo", R"({"undeclared":1})"),
        R"({"content":[{"text":"Unknown argument 'undeclared'. Valid arguments: text.","type":"text"}],"isError":true})");
}

TEST_F(RouterTest, toolsTurnedOffAreNotListedAndTheirCallsLeaveNoActivity)
{
    std::map<std::string, std::string> session {{"mcp-session-id", initialize()}};
    router.setDisabledTools({"markdown", "picture"});
    JSONValue list = result(R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})", session);
    std::vector<std::string> names;
    for (const JSONValue& tool : *list.find("tools")->arrayValue())
        names.push_back(*tool.find("name")->stringValue());
    EXPECT_EQ(names, (std::vector<std::string> {"echo", "refuses", "éclair"}));

    // Measured after the list request, so the difference below comes from the calls alone.
    auto before = router.registry().activity().entries().size();
    JSONValue refused
        = result(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"picture"}})", session);
    EXPECT_EQ(refused.compactText(),
        R"({"content":[{"text":"The author has turned picture off for MCP clients in Vellory's settings. Do this )"
        R"(another way or ask them to turn it on.","type":"text"}],"isError":true})");
    EXPECT_EQ(router.registry().activity().entries().size(), before);
    result(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"echo"}})", session);
    // The counterpart to the refused call: one that runs adds exactly one entry, under the client
    // name given at initialize.
    EXPECT_EQ(router.registry().activity().entries().size(), before + 1);
    EXPECT_EQ(router.registry().activity().entries().back().actor, "Claude");
}

// The list is written once and kept; switching a tool off or on writes it again, and the kept
// answer is the one built afresh, whatever the request's ID.
TEST_F(RouterTest, theKeptToolListFollowsTheToolsSwitchedOff)
{
    std::map<std::string, std::string> session {{"mcp-session-id", initialize()}};
    // Fetches the list with the given raw JSON ID, checks the body and returns the tool names for
    // comparison.
    auto names = [&](std::string_view id) {
        HTTPResponse response = send(R"({"jsonrpc":"2.0","id":)" + std::string(id) + R"(,"method":"tools/list"})", session);
        JSONValue answer = JSONValue::parse(response.body);
        // Compared as bytes with an answer built on the spot from the current list, so a stale
        // copy or a wrongly inserted ID would show.
        EXPECT_EQ(response.body,
            JSONRPCResponse::result(*answer.find("id"), JSONValue(router.tools().toolList())).body);
        std::vector<std::string> listed;
        for (const JSONValue& tool : *answer.find("result")->find("tools")->arrayValue())
            listed.push_back(*tool.find("name")->stringValue());
        return listed;
    };
    const std::vector<std::string> all {"echo", "markdown", "picture", "refuses", "éclair"};
    EXPECT_EQ(names("1"), all);
    router.setDisabledTools({"markdown"});
    // The ID contains an escaped quote, which must come back still escaped for the body to be
    // valid JSON and equal to the fresh one.
    EXPECT_EQ(names(R"("a\"b")"), (std::vector<std::string> {"echo", "picture", "refuses", "éclair"}));
    router.setDisabledTools({});
    // Switching everything back on must bring the full list back; the shorter one from before may
    // not linger.
    EXPECT_EQ(names("-7"), all);

    // Per request too, where the list carries the members of a complete result.
    auto perRequestNames = [&] {
        std::vector<std::string> listed;
        JSONValue list = result(perRequest("tools/list"), perRequestHeaders("tools/list"));
        EXPECT_EQ(*list.find("resultType"), JSONValue("complete"));
        for (const JSONValue& tool : *list.find("tools")->arrayValue())
            listed.push_back(*tool.find("name")->stringValue());
        return listed;
    };
    EXPECT_EQ(perRequestNames(), all);
    // Changed after a per-request list has already been served, so this form of the list must be
    // renewed as well.
    router.setDisabledTools({"echo", "refuses"});
    EXPECT_EQ(perRequestNames(), (std::vector<std::string> {"markdown", "picture", "éclair"}));
}
