/*
 * Starts an MCP server for a test and builds the HTTP text that goes to it and is expected back.
 * The constructor has to see the server running before the port it stores is of use to a client,
 * and requests carry the token the server holds at that moment. The answer builders all end in one
 * function, so field order and length are settled in a single place.
 */
#include "mcp/server/ServerTestSupport.h"

namespace vellory {

void PrintTo(const JSONValue& value, std::ostream* out)
{
    *out << value.compactText();
}

} // namespace vellory

namespace vellory::testing {

RunningServer::RunningServer(UserDefaults* defaults)
    : server(queue, registry, defaults, std::uint16_t(0), "1.2.3")
{
    server.start();
    // Leaving the starting state ends the wait, so a failed start is reported by the expectation
    // below without using up the five seconds.
    queue.runUntil([this] { return server.state().kind != MCPServer::State::Kind::starting; },
        std::chrono::seconds(5));
    EXPECT_TRUE(server.isRunning());
    // Port 0 was asked for, so the real number is known only now.
    port = server.state().port;
}

std::string RunningServer::post(std::string_view body, std::string_view headerLines) const
{
    // The extra header lines run straight into Content-Length, so each must bring its own line
    // end.
    return "POST /mcp HTTP/1.1\r\nHost: " + host() + "\r\nAuthorization: Bearer " + server.token()
        + "\r\nContent-Type: application/json\r\nAccept: application/json, text/event-stream\r\n"
        + std::string(headerLines) + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n"
        + std::string(body);
}

std::string RunningServer::initialize(LoopbackClient& client, std::string_view clientInfo)
{
    auto answer = client.exchange(queue,
        post(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18",)"
             R"("capabilities":{},"clientInfo":)"
            + std::string(clientInfo) + "}}"));
    auto at = answer.find("Mcp-Session-Id: ");
    EXPECT_NE(at, std::string::npos) << answer;
    // The name, colon and space take 16 characters, and the ID is read as the 36 after them.
    return at == std::string::npos ? "" : answer.substr(at + 16, 36);
}

std::string wireAnswer(std::string_view statusLine, std::string_view fieldsAfterLength, std::string_view body,
    std::string_view fieldsBeforeConnection)
{
    return "HTTP/1.1 " + std::string(statusLine) + "\r\n" + std::string(fieldsBeforeConnection)
        + "Connection: keep-alive\r\nContent-Length: " + std::to_string(body.size()) + "\r\n"
        + std::string(fieldsAfterLength) + "\r\n" + std::string(body);
}

std::string plainAnswer(std::string_view statusLine, std::string_view message, std::string_view moreFields)
{
    // The added newline counts towards the length: a message of 9 characters gives Content-Length
    // 10.
    return wireAnswer(statusLine, "Content-Type: text/plain; charset=utf-8\r\n" + std::string(moreFields),
        std::string(message) + "\n");
}

std::string jsonAnswer(std::string_view statusLine, std::string_view body)
{
    return wireAnswer(statusLine, "Content-Type: application/json\r\n", body);
}

} // namespace vellory::testing
