#pragma once

// A running MCP server on a loopback port over an in-memory library, and the wire texts of the
// requests and answers the tests exchange with it.

#include "mcp/server/LoopbackClient.h"
#include "mcp/server/MCPServer.h"
#include "mcp/tools/ToolRegistry.h"
#include "model/file/ProjectFile.h"
#include "platform/tasks/ManualMainQueue.h"
#include "store/LibraryStore.h"
#include "support/FileContents.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>

namespace vellory {

// Failed comparisons of JSON show the JSON.
inline void PrintTo(const JSONValue& value, std::ostream* out)
{
    *out << value.compactText();
}

} // namespace vellory

namespace vellory::testing {

// "The Lighthouse": every kind of block, section and entry, with fixed IDs.
inline Project lighthouseProject()
{
    return ProjectFile::read(readFile(std::filesystem::path(vellory::testing::fixturesFolder()) / "sample.json"));
}

struct RunningServer {
    explicit RunningServer(UserDefaults* defaults = nullptr)
        : server(queue, registry, defaults, std::uint16_t(0), "1.2.3")
    {
        server.start();
        queue.runUntil([this] { return server.state().kind != MCPServer::State::Kind::starting; },
            std::chrono::seconds(5));
        EXPECT_TRUE(server.isRunning());
        port = server.state().port;
    }

    std::string host() const { return "127.0.0.1:" + std::to_string(port); }

    // A POST to /mcp as an MCP client sends it, with the current token and any further header lines
    // ("Name: value\r\n" each).
    std::string post(std::string_view body, std::string_view headerLines = "") const
    {
        return "POST /mcp HTTP/1.1\r\nHost: " + host() + "\r\nAuthorization: Bearer " + server.token()
            + "\r\nContent-Type: application/json\r\nAccept: application/json, text/event-stream\r\n"
            + std::string(headerLines) + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n"
            + std::string(body);
    }

    // Opens a session and gives its ID.
    std::string initialize(LoopbackClient& client, std::string_view clientInfo = R"({"name":"test client"})")
    {
        auto answer = client.exchange(queue,
            post(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18",)"
                 R"("capabilities":{},"clientInfo":)"
                + std::string(clientInfo) + "}}"));
        auto at = answer.find("Mcp-Session-Id: ");
        EXPECT_NE(at, std::string::npos) << answer;
        return at == std::string::npos ? "" : answer.substr(at + 16, 36);
    }

    ManualMainQueue queue;
    LibraryStore store {queue, std::vector<Project> {lighthouseProject()}};
    ToolRegistry registry {store};
    MCPServer server;
    std::uint16_t port = 0;
};

// The wire bytes of an answer, spelled out: status line, the fields in the order they are
// written, and the body.
inline std::string wireAnswer(std::string_view statusLine, std::string_view fieldsAfterLength,
    std::string_view body, std::string_view fieldsBeforeConnection = "")
{
    return "HTTP/1.1 " + std::string(statusLine) + "\r\n" + std::string(fieldsBeforeConnection)
        + "Connection: keep-alive\r\nContent-Length: " + std::to_string(body.size()) + "\r\n"
        + std::string(fieldsAfterLength) + "\r\n" + std::string(body);
}

inline std::string plainAnswer(
    std::string_view statusLine, std::string_view message, std::string_view moreFields = "")
{
    return wireAnswer(statusLine, "Content-Type: text/plain; charset=utf-8\r\n" + std::string(moreFields),
        std::string(message) + "\n");
}

inline std::string jsonAnswer(std::string_view statusLine, std::string_view body)
{
    return wireAnswer(statusLine, "Content-Type: application/json\r\n", body);
}

} // namespace vellory::testing
