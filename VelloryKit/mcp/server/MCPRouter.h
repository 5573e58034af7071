#pragma once

#include "mcp/server/HTTPListener.h"
#include "mcp/server/HTTPRequest.h"
#include "mcp/server/HTTPResponse.h"
#include "mcp/server/MCPGate.h"
#include "mcp/server/MCPSessions.h"
#include "mcp/server/MCPToolMethods.h"
#include "mcp/tools/ToolRegistry.h"
#include "platform/json/JSONValue.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace vellory {

class MainQueue;
class WorkerPool;

// Answers every HTTP request of the MCP server, on the main thread: the gate (MCPGate.h), one
// JSON-RPC 2.0 message per POST, the sessions a client opens with initialize (MCPSessions.h) or
// the per-request mode, and the methods ping, server/discover, tools/list and tools/call
// (MCPToolMethods.h). Never throws: every refusal is a response. tools/list, which needs only the
// gate, the session table and the kept list, may be answered on a network thread too.
class MCPRouter {
public:
    using Session = MCPSessions::Session;

    MCPRouter(ToolRegistry registry, std::string token, std::string serverVersion,
        std::set<std::string, std::less<>> disabledTools);

    HTTPResponse handle(const HTTPRequest& request);
    // As handle, except that with workers a call of a tool that runs on a snapshot goes to them:
    // then nothing is returned, and the answer is sent through the reply from the main queue
    // (MCPToolMethods::call).
    std::optional<HTTPResponse> handle(const HTTPRequest& request, const HTTPReply& reply);
    // Where such calls run, and the main queue their answers come back on; both outlive the
    // router's use of them (none: every tool runs in handle).
    void setWorkers(WorkerPool* workers, MainQueue* mainQueue);

    // Answers a tools/list request on the calling thread, whichever it is, with every check handle
    // makes; none for any other request, which is the main queue's. The client's request is
    // counted on the main queue. Only with a main queue (setWorkers).
    std::optional<HTTPResponse> handleToolListAnywhere(const HTTPRequest& request);

    void setToken(std::string token) { gate_.setToken(std::move(token)); }
    // Its checks may be asked on any thread.
    const MCPGate& gate() const { return gate_; }
    void setDisabledTools(std::set<std::string, std::less<>> names)
    {
        tools_.setDisabledTools(std::move(names));
    }
    void clearSessions() { sessions_.clear(); }
    std::map<std::string, Session, std::less<>> sessions() const { return sessions_.all(); }
    const ToolRegistry& registry() const { return tools_.registry(); }
    const MCPToolMethods& tools() const { return tools_; }

    // Told the client's name for every request it is served (initialize included).
    std::function<void(const std::string&)> onRequest;

private:
    struct Message {
        JSONValue id;
        std::string method;
        JSONValue::Object params;
    };

    HTTPResponse handlePost(const HTTPRequest& request);
    HTTPResponse route(const HTTPRequest& request, const Message& message);
    HTTPResponse handleInitialize(const Message& message);
    HTTPResponse handleSessionRequest(const HTTPRequest& request, const Message& message);
    HTTPResponse handlePerRequest(
        const HTTPRequest& request, const Message& message, const JSONValue::Object& meta);
    HTTPResponse handleInSession(const Message& message, const Session& session);
    HTTPResponse runPerRequest(const HTTPRequest& request, const Message& message, const std::string& client);
    std::optional<HTTPResponse> checkCursor(const Message& message, int status) const;
    HTTPResponse callTool(const Message& message, const std::string& client, bool perRequest);
    void served(const std::string& client) const;

    MCPGate gate_;
    MCPSessions sessions_;
    MCPToolMethods tools_;
    // While handle runs with a reply: the reply, and whether a call was handed to the workers.
    struct Deferral {
        const HTTPReply& reply;
        bool deferred = false;
    };
    Deferral* deferral_ = nullptr;
    // Counting a request on the main queue checks that the router still exists.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

} // namespace vellory
