// Every refusal of the router as a client receives it over a real socket, byte for byte: the
// gate, the JSON-RPC intake, sessions and the per-request mode, and the methods.

#include "mcp/server/ServerTestSupport.h"

#include <gtest/gtest.h>

#include <regex>

using namespace vellory;
using namespace vellory::testing;

namespace {

// One exchange of a table: the request as it goes over the wire and the complete answer expected
// back. Both are templates, because the host, token and session ID are known only once the
// fixture's server runs; expectRows() passes both through expand() before comparing.
struct Row {
    // Printed when the row's comparison fails, which is how one row is found among many that share
    // a single assertion.
    const char* name;
    // The request; "{host}", "{token}", "{session}" and "{post:BODY|HEADERS}" are filled in.
    std::string request;
    std::string answer;
};

// A bare member without outer braces, spliced in as the first member of params. Its version has to
// equal the one perRequestHeaders() sends, or a row would stop at the header comparison instead of
// the check it is about. Rows that need an incomplete _meta write their body out by hand.
constexpr const char* perRequestMeta
    = R"("_meta":{"io.modelcontextprotocol/protocolVersion":"2026-07-28","io.modelcontextprotocol/clientCapabilities":{}})";
// A whole "data" member, key included, in the form errorBody() takes. The answer is compared as
// text, so the order of the versions, newest first, is part of what is tested.
constexpr const char* supportedData
    = R"("data":{"supported":["2026-07-28","2025-11-25","2025-06-18","2025-03-26","2024-11-05"]})";

// Builds a request for the mode without sessions. moreParams follows _meta directly, so it must
// begin with a comma: `,"cursor":"2"` gives `"params":{"_meta":{...},"cursor":"2"}`. The ID is
// fixed at 1, which is why the rows using this expect "1" in their answers.
std::string perRequestBody(std::string_view method, std::string_view moreParams = "")
{
    return R"({"jsonrpc":"2.0","id":1,"method":")" + std::string(method) + R"(","params":{)" + perRequestMeta
        + std::string(moreParams) + "}}";
}

// The two headers that repeat what the body says. The method is passed separately from
// perRequestBody()'s so that a row can make them disagree. Each line ends in CRLF, so a caller can
// append another header, as theMethods does with Mcp-Name.
std::string perRequestHeaders(std::string_view method)
{
    return "MCP-Protocol-Version: 2026-07-28\r\nMcp-Method: " + std::string(method) + "\r\n";
}

// Writes the expected error by hand, with the keys in alphabetical order at both levels, since the
// comparison is by bytes. message is not escaped. id is raw JSON: "3" gives `"id":3`, and a string
// ID must bring its own quotes. An empty id leaves the member out, as in refusals that come before
// a usable ID has been read.
std::string errorBody(
    int code, std::string_view message, std::string_view id = "", std::string_view data = "")
{
    std::string body = R"({"error":{"code":)" + std::to_string(code);
    // data belongs between code and message to keep the alphabetical order. For example,
    // errorBody(-32600, "m", "1", supportedData) starts
    // `{"error":{"code":-32600,"data":{...},"message":"m"}`.
    if (!data.empty())
        body += "," + std::string(data);
    body += R"(,"message":")" + std::string(message) + "\"}";
    if (!id.empty())
        body += R"(,"id":)" + std::string(id);
    return body + R"(,"jsonrpc":"2.0"})";
}

// GoogleTest builds a new fixture for each test, so each test has its own server, token and
// session table. The rows inside one table do share them, as well as one connection.
class RouterRefusalTest : public ::testing::Test {
protected:
    // Fills the placeholders in a copy of the text. Text without placeholders comes back
    // unchanged, so requests built by post() can go through it as well.
    std::string expand(std::string text, const std::string& session) const
    {
        auto replaceAll = [&text](const std::string& from, const std::string& to) {
            // The search resumes behind the inserted value, not at its start. A value that
            // contained its own placeholder would otherwise be replaced again without end.
            for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
                text.replace(at, from.size(), to);
        };
        replaceAll("{host}", running.host());
        replaceAll("{token}", running.server.token());
        replaceAll("{session}", session);
        return text;
    }

    // Sends the rows in order over one connection, after opening the session that "{session}"
    // stands for. Refusals must therefore leave both the connection and the session usable for the
    // rows after them; a row that deleted the session would change the answers of later ones.
    void expectRows(const std::vector<Row>& rows)
    {
        LoopbackClient client(running.port);
        std::string session = running.initialize(client);
        // EXPECT_EQ, not ASSERT_EQ, so one wrong answer does not hide the results of the remaining
        // rows.
        for (const Row& row : rows)
            EXPECT_EQ(
                client.exchange(running.queue, expand(row.request, session)), expand(row.answer, session))
                << row.name;
        // Looked at after the last row: a refusal is an ordinary answer and does not end the
        // connection.
        EXPECT_FALSE(client.peerClosed());
    }

    // The headers are added as text before expand() runs, so they may contain "{session}".
    std::string post(std::string_view body, std::string_view headers = "") const
    {
        return running.post(body, headers);
    }

    RunningServer running;
};

} // namespace

// The rows also fix the order of the checks. A foreign Host or Origin gets 403 and another path
// gets 404 although those requests carry no token, so all three are decided before the 401. The
// method is judged after the token, and the media types after that.
TEST_F(RouterRefusalTest, theGateAndTheTransportChecks)
{
    const std::string goodPost = R"({"jsonrpc":"2.0","id":1,"method":"ping"})";
    // Most rows spoil one thing and leave the rest right. The two media type rows send the body
    // {}, which is JSON but no JSON-RPC message: getting 415 and 406 instead of a 400 shows that
    // the headers are judged before the body is read. The 406 row has no Content-Type, so leaving
    // that header out is accepted.
    expectRows({
        {"no Host", "GET /mcp HTTP/1.1\r\nAuthorization: Bearer {token}\r\n\r\n",
            plainAnswer("403 Forbidden", "This server only answers on localhost.")},
        {"empty Host", "GET /mcp HTTP/1.1\r\nHost: \r\nAuthorization: Bearer {token}\r\n\r\n",
            plainAnswer("403 Forbidden", "This server only answers on localhost.")},
        {"foreign Host", "GET /mcp HTTP/1.1\r\nHost: localhost.evil.example\r\n\r\n",
            plainAnswer("403 Forbidden", "This server only answers on localhost.")},
        {"foreign Origin", "GET /mcp HTTP/1.1\r\nHost: {host}\r\nOrigin: https://evil.example\r\n\r\n",
            plainAnswer("403 Forbidden", "Requests from this origin are not allowed.")},
        {"other path", "GET /mcp/ HTTP/1.1\r\nHost: {host}\r\n\r\n",
            plainAnswer("404 Not Found", "Not found. The MCP endpoint is /mcp.")},
        {"no token", "GET /mcp HTTP/1.1\r\nHost: {host}\r\n\r\n",
            plainAnswer("401 Unauthorized",
                "Missing or wrong bearer token. Copy the current one from Vellory > Settings.",
                "WWW-Authenticate: Bearer realm=\"Vellory\"\r\n")},
        {"wrong token", "POST /mcp HTTP/1.1\r\nHost: {host}\r\nAuthorization: Bearer {token}x\r\n\r\n",
            plainAnswer("401 Unauthorized",
                "Missing or wrong bearer token. Copy the current one from Vellory > Settings.",
                "WWW-Authenticate: Bearer realm=\"Vellory\"\r\n")},
        {"GET", "GET /mcp HTTP/1.1\r\nHost: {host}\r\nAuthorization: Bearer {token}\r\n\r\n",
            wireAnswer("405 Method Not Allowed", "", "", "Allow: POST\r\n")},
        {"DELETE of no session",
            "DELETE /mcp HTTP/1.1\r\nHost: {host}\r\nAuthorization: Bearer {token}\r\n\r\n",
            wireAnswer("405 Method Not Allowed", "", "", "Allow: POST\r\n")},
        {"not JSON",
            "POST /mcp HTTP/1.1\r\nHost: {host}\r\nAuthorization: Bearer {token}\r\nContent-Type: "
            "text/plain\r\nContent-Length: 2\r\n\r\n{}",
            plainAnswer("415 Unsupported Media Type", "Send JSON-RPC as application/json.")},
        {"accepts no JSON",
            "POST /mcp HTTP/1.1\r\nHost: {host}\r\nAuthorization: Bearer {token}\r\nAccept: "
            "text/event-stream\r\nContent-Length: 2\r\n\r\n{}",
            plainAnswer("406 Not Acceptable", "This server answers with application/json.")},
    });
}

// Follows a body through the intake: text that does not parse gives -32700, a parsed value of the
// wrong shape gives -32600, and params of the wrong type give -32602. The session is looked up for
// a message that is otherwise in order.
TEST_F(RouterRefusalTest, theJSONRPCIntake)
{
    // Shared by four rows. The error carries no ID, as the one received cannot be used. 1e16 is a
    // whole number but is refused for its size; RouterTests shows 8999999999999999 being accepted.
    const std::string idRefused
        = jsonAnswer("400 Bad Request", errorBody(-32600, "The request ID must be a string or an integer."));
    // Two rows without a method differ in outcome: with an ID alone the message is refused, while
    // one with a result is taken as a client's answer and gets an empty 202. The array params row
    // uses the string ID "a" to show that it is echoed with its quotes, not turned into a number.
    expectRows({
        {"empty body", post(""),
            jsonAnswer("400 Bad Request", errorBody(-32700, "The request body is not valid JSON."))},
        {"white space", post(" \r\n\t"),
            jsonAnswer("400 Bad Request", errorBody(-32700, "The request body is not valid JSON."))},
        {"broken JSON", post("{\"jsonrpc\":"),
            jsonAnswer("400 Bad Request", errorBody(-32700, "The request body is not valid JSON."))},
        {"not UTF-8", post("{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"\xff\"}"),
            jsonAnswer("400 Bad Request", errorBody(-32700, "The request body is not valid JSON."))},
        {"batch", post("[]"),
            jsonAnswer("400 Bad Request",
                errorBody(-32600, "JSON-RPC batches are not supported; send one message per POST."))},
        {"number", post("5"),
            jsonAnswer("400 Bad Request", errorBody(-32600, "The request body must be a JSON object."))},
        {"version 1", post(R"({"jsonrpc":"1.0","id":1,"method":"ping"})"),
            jsonAnswer("400 Bad Request", errorBody(-32600, "Not a JSON-RPC 2.0 message."))},
        {"no method", post(R"({"jsonrpc":"2.0","id":1})"),
            jsonAnswer("400 Bad Request", errorBody(-32600, "The message has no method."))},
        {"fraction ID", post(R"({"jsonrpc":"2.0","id":7.5,"method":"ping"})"), idRefused},
        {"null ID", post(R"({"jsonrpc":"2.0","id":null,"method":"ping"})"), idRefused},
        {"boolean ID", post(R"({"jsonrpc":"2.0","id":true,"method":"ping"})"), idRefused},
        {"huge ID", post(R"({"jsonrpc":"2.0","id":1e16,"method":"ping"})"), idRefused},
        {"array params", post(R"({"jsonrpc":"2.0","id":"a","method":"ping","params":[]})"),
            jsonAnswer("400 Bad Request", errorBody(-32602, "params must be an object.", R"("a")"))},
        {"unknown session", post(R"({"jsonrpc":"2.0","id":3,"method":"ping"})", "Mcp-Session-Id: nope\r\n"),
            jsonAnswer("404 Not Found",
                errorBody(-32600, "Unknown or expired session. Send initialize again.", "3"))},
        {"notification", post(R"({"jsonrpc":"2.0","method":"notifications/initialized"})"),
            wireAnswer("202 Accepted", "", "")},
        {"a client's answer", post(R"({"jsonrpc":"2.0","id":4,"result":{}})"),
            wireAnswer("202 Accepted", "", "")},
    });
}

// A session header selects session mode; without one, the request has to describe itself in
// headers and params._meta. The rows then leave out or change one part after another to reach each
// check of that second mode.
TEST_F(RouterRefusalTest, sessionsAndThePerRequestMode)
{
    // The unsupported version row names 2025-06-18 in both header and body, so the mismatch check
    // lets it through and -32022 answers. It also lacks the capabilities and the Mcp-Method
    // header, so the version is judged before either. That version is still in the supported list
    // because a session can use it. The last row shows that ping, which works in a session, is
    // unknown per request.
    expectRows({
        {"session names a foreign version",
            post(R"({"jsonrpc":"2.0","id":1,"method":"ping"})",
                "Mcp-Session-Id: {session}\r\nMCP-Protocol-Version: 2026-07-28\r\n"),
            jsonAnswer("400 Bad Request",
                errorBody(-32600,
                    "MCP-Protocol-Version 2026-07-28 does not belong to this session (2025-06-18).", "1"))},
        {"no session and no version", post(R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})"),
            jsonAnswer("400 Bad Request",
                errorBody(-32600,
                    "No protocol version. Send io.modelcontextprotocol/protocolVersion in params._meta "
                    "(2026-07-28), "
                    "or call initialize first (2025-11-25, 2025-06-18, 2025-03-26, 2024-11-05).",
                    "1", supportedData))},
        {"header version only",
            post(R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})", "MCP-Protocol-Version: 2026-07-28\r\n"),
            jsonAnswer("400 Bad Request",
                errorBody(-32602, "params._meta is missing io.modelcontextprotocol/protocolVersion.", "1"))},
        {"no version header", post(perRequestBody("tools/list"), "Mcp-Method: tools/list\r\n"),
            jsonAnswer("400 Bad Request",
                errorBody(-32020, "Header mismatch: the MCP-Protocol-Version header is missing.", "1"))},
        {"version header differs",
            post(perRequestBody("tools/list"),
                "MCP-Protocol-Version: 2025-11-25\r\nMcp-Method: tools/list\r\n"),
            jsonAnswer("400 Bad Request",
                errorBody(-32020,
                    "Header mismatch: MCP-Protocol-Version header value '2025-11-25' does not match body "
                    "value "
                    "'2026-07-28'.",
                    "1"))},
        {"unsupported version",
            post(
                R"({"jsonrpc":"2.0","id":1,"method":"tools/list","params":{"_meta":{"io.modelcontextprotocol/protocolVersion":"2025-06-18"}}})",
                "MCP-Protocol-Version: 2025-06-18\r\n"),
            jsonAnswer("400 Bad Request",
                errorBody(-32022, "Unsupported protocol version", "1",
                    R"("data":{"requested":"2025-06-18","supported":["2026-07-28","2025-11-25","2025-06-18","2025-03-26","2024-11-05"]})"))},
        {"no client capabilities",
            post(
                R"({"jsonrpc":"2.0","id":1,"method":"tools/list","params":{"_meta":{"io.modelcontextprotocol/protocolVersion":"2026-07-28"}}})",
                perRequestHeaders("tools/list")),
            jsonAnswer("400 Bad Request",
                errorBody(
                    -32602, "params._meta is missing io.modelcontextprotocol/clientCapabilities.", "1"))},
        {"no method header", post(perRequestBody("tools/list"), "MCP-Protocol-Version: 2026-07-28\r\n"),
            jsonAnswer("400 Bad Request",
                errorBody(-32020, "Header mismatch: the Mcp-Method header is missing.", "1"))},
        {"method header differs", post(perRequestBody("tools/list"), perRequestHeaders("tools/call")),
            jsonAnswer("400 Bad Request",
                errorBody(-32020,
                    "Header mismatch: Mcp-Method header value 'tools/call' does not match body value "
                    "'tools/list'.",
                    "1"))},
        {"per-request ping", post(perRequestBody("ping"), perRequestHeaders("ping")),
            jsonAnswer("404 Not Found", errorBody(-32601, "Method not found: ping", "1"))},
    });
}

// Pairs the same mistake in both modes. The JSON-RPC error is the same, but the HTTP status is
// not: a session answers 200 with the error in the body, whereas a per-request call gets 400.
TEST_F(RouterRefusalTest, theMethods)
{
    // Has to happen before the rows run, for the last one. A tool that is turned off is reported
    // as a tool result with isError, not as a JSON-RPC error like an unknown tool.
    running.server.setToolEnabled("list_review_items", false);
    const std::string inSession = "Mcp-Session-Id: {session}\r\n";
    // Leaves out Mcp-Name on purpose; rows append it when they need to get past the name check.
    // The row without params.name sends this as it stands and gets -32602 rather than a header
    // mismatch, so the name in the body is checked first.
    const std::string call = perRequestHeaders("tools/call");
    // An empty cursor string is refused like any other string; RouterTests shows that null passes.
    // In the mismatch row for Mcp-Name, the message quotes the header in the encoded form it
    // arrived in.
    expectRows({
        {"unknown method in a session",
            post(R"({"jsonrpc":"2.0","id":1,"method":"resources/list"})", inSession),
            jsonAnswer("200 OK", errorBody(-32601, "Method not found: resources/list", "1"))},
        {"cursor in a session",
            post(R"({"jsonrpc":"2.0","id":1,"method":"tools/list","params":{"cursor":""}})", inSession),
            jsonAnswer("200 OK", errorBody(-32602, "Invalid cursor.", "1"))},
        {"cursor per request",
            post(perRequestBody("tools/list", R"(,"cursor":"2")"), perRequestHeaders("tools/list")),
            jsonAnswer("400 Bad Request", errorBody(-32602, "Invalid cursor.", "1"))},
        {"call without a name",
            post(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{}})", inSession),
            jsonAnswer("200 OK", errorBody(-32602, "tools/call needs the tool's name in params.name.", "1"))},
        {"call without a name per request", post(perRequestBody("tools/call"), call),
            jsonAnswer("400 Bad Request",
                errorBody(-32602, "tools/call needs the tool's name in params.name.", "1"))},
        {"array arguments",
            post(
                R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"add_comment","arguments":[]}})",
                inSession),
            jsonAnswer("200 OK", errorBody(-32602, "params.arguments must be an object.", "1"))},
        {"array arguments per request",
            post(perRequestBody("tools/call", R"(,"name":"add_comment","arguments":[])"),
                call + "Mcp-Name: add_comment\r\n"),
            jsonAnswer("400 Bad Request", errorBody(-32602, "params.arguments must be an object.", "1"))},
        {"unknown tool",
            post(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"nope"}})", inSession),
            jsonAnswer("200 OK", errorBody(-32602, "Unknown tool: nope", "1"))},
        {"no name header", post(perRequestBody("tools/call", R"(,"name":"add_comment")"), call),
            jsonAnswer("400 Bad Request",
                errorBody(-32020, "Header mismatch: the Mcp-Name header is missing.", "1"))},
        {"other name header",
            post(perRequestBody("tools/call", R"(,"name":"add_comment")"),
                call + "Mcp-Name: =?base64?YWRkX2NvbW1lbn?=\r\n"),
            jsonAnswer("400 Bad Request",
                errorBody(-32020,
                    "Header mismatch: Mcp-Name header value '=?base64?YWRkX2NvbW1lbn?=' does not match body "
                    "value 'add_comment'.",
                    "1"))},
        {"a tool turned off",
            post(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"list_review_items"}})",
                inSession),
            jsonAnswer("200 OK",
                R"({"id":1,"jsonrpc":"2.0","result":{"content":[{"text":"The author has turned list_review_items )"
                R"(off for MCP clients in Vellory's settings. Do this another way or ask them to turn it on.",)"
                R"("type":"text"}],"isError":true}})")},
    });
}

// Works without expectRows() because it has to look at the session table between requests. Refused
// requests must leave no trace in it, and a DELETE that passes the gate must remove the entry.
TEST_F(RouterRefusalTest, aDeletedSessionIsGoneAndRefusalsChangeNoSession)
{
    LoopbackClient client(running.port);
    std::string session = running.initialize(client);
    // The table as it is at each look.
    auto sessions = [&] { return running.server.router().sessions(); };
    // An assertion that stops the test, because the next line dereferences begin().
    ASSERT_EQ(sessions().size(), 1u);
    // The lambda returns a copy of the table, so the time is copied out here before that temporary
    // ends. Both baselines are read after initialize(), which is itself a use of the session.
    auto lastUsed = sessions().begin()->second.lastUsed;
    auto seenRequests = running.server.clients().front().requests;

    // Refused at the gate or the intake: the session is neither used nor removed, nobody is noted.
    client.exchange(running.queue, post("[]", "Mcp-Session-Id: " + session + "\r\n"));
    // Names a live session but has no Authorization header, so it ends at the gate. The batch
    // before it does pass the gate and fails in the intake; together they cover both places.
    client.exchange(running.queue,
        "DELETE /mcp HTTP/1.1\r\nHost: " + running.host() + "\r\nMcp-Session-Id: " + session + "\r\n\r\n");
    ASSERT_EQ(sessions().size(), 1u);
    // Were a refused request to renew lastUsed, it would change which session is evicted when the
    // table is full.
    EXPECT_EQ(sessions().begin()->second.lastUsed, lastUsed);
    EXPECT_EQ(running.server.clients().front().requests, seenRequests);

    // The refused DELETE with the token added, so the token alone accounts for the different
    // outcome.
    const std::string remove = "DELETE /mcp HTTP/1.1\r\nHost: " + running.host()
        + "\r\nAuthorization: Bearer " + running.server.token() + "\r\nMcp-Session-Id: " + session
        + "\r\n\r\n";
    EXPECT_EQ(client.exchange(running.queue, remove), wireAnswer("200 OK", "", ""));
    EXPECT_TRUE(sessions().empty());
    // The same bytes a second time. With the session gone, the router answers as it does to a
    // DELETE that names no session.
    EXPECT_EQ(client.exchange(running.queue, remove),
        wireAnswer("405 Method Not Allowed", "", "", "Allow: POST\r\n"));
}
