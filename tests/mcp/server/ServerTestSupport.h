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
#include "support/SampleProject.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>

namespace vellory {

// Failed comparisons of JSON show the JSON.
void PrintTo(const JSONValue& value, std::ostream* out);

} // namespace vellory

namespace vellory::testing {

struct RunningServer {
    explicit RunningServer(UserDefaults* defaults = nullptr);

    std::string host() const { return "127.0.0.1:" + std::to_string(port); }

    // A POST to /mcp as an MCP client sends it, with the current token and any further header lines
    // ("Name: value\r\n" each).
    std::string post(std::string_view body, std::string_view headerLines = "") const;

    // Opens a session and gives its ID.
    std::string initialize(LoopbackClient& client, std::string_view clientInfo = R"({"name":"test client"})");

    ManualMainQueue queue;
    LibraryStore store {queue, std::vector<Project> {lighthouseProject()}};
    ToolRegistry registry {store};
    MCPServer server;
    std::uint16_t port = 0;
};

// The wire bytes of an answer, spelled out: status line, the fields in the order they are
// written, and the body.
std::string wireAnswer(std::string_view statusLine, std::string_view fieldsAfterLength,
    std::string_view body, std::string_view fieldsBeforeConnection = "");

std::string plainAnswer(
    std::string_view statusLine, std::string_view message, std::string_view moreFields = "");

std::string jsonAnswer(std::string_view statusLine, std::string_view body);

} // namespace vellory::testing
