#pragma once

#include "mcp/server/HTTPListener.h"
#include "mcp/server/HTTPRequest.h"
#include "mcp/server/HTTPResponse.h"
#include "mcp/tools/ToolRegistry.h"
#include "platform/json/JSONValue.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace vellory {

class MainQueue;
class WorkerPool;

// Answers every HTTP request of the MCP server, on the main thread: the gate (loopback host and
// origin, path, bearer token, method), one JSON-RPC 2.0 message per POST, the sessions a client
// opens with initialize or the per-request mode, and the methods ping, server/discover,
// tools/list and tools/call. Never throws: every refusal is a response. tools/list, which needs
// only the gate, the session table and the kept list, may be answered on a network thread too.
class MCPRouter {
public:
    struct Session {
        // One line, at most 60 characters, never empty.
        std::string clientName;
        std::string protocolVersion;
        // When an accepted request last used the session; the least recent one is evicted first.
        std::chrono::steady_clock::time_point lastUsed;

        friend bool operator==(const Session&, const Session&) = default;
    };

    // Newest first; the first is what initialize falls back to.
    static constexpr std::array<std::string_view, 4> sessionVersions {
        "2025-11-25", "2025-06-18", "2025-03-26", "2024-11-05"};
    static constexpr std::array<std::string_view, 1> perRequestVersions {"2026-07-28"};
    static constexpr std::array<std::string_view, 5> supportedVersions {
        "2026-07-28", "2025-11-25", "2025-06-18", "2025-03-26", "2024-11-05"};
    static constexpr std::size_t maxSessions = 64;
    // Matches the server's name as clients configure it.
    static constexpr std::string_view serverName = "vellory";

    MCPRouter(ToolRegistry registry, std::string token, std::string serverVersion,
        std::set<std::string, std::less<>> disabledTools);

    HTTPResponse handle(const HTTPRequest& request);
    // As handle, except that with workers a call of a tool that runs on a snapshot goes to them:
    // then nothing is returned, and the answer (its activity entry recorded first) is sent
    // through the reply from the main queue. A call whose client went away before it started is
    // dropped.
    std::optional<HTTPResponse> handle(const HTTPRequest& request, const HTTPReply& reply);
    // Where such calls run, and the main queue their answers come back on; both outlive the
    // router's use of them (none: every tool runs in handle).
    void setWorkers(WorkerPool* workers, MainQueue* mainQueue)
    {
        workers_ = workers;
        mainQueue_ = mainQueue;
    }

    // Answers a tools/list request on the calling thread, whichever it is, with every check handle
    // makes; none for any other request, which is the main queue's. The client's request is
    // counted on the main queue. Only with a main queue (setWorkers).
    std::optional<HTTPResponse> handleToolListAnywhere(const HTTPRequest& request);

    void setToken(std::string token);
    void setDisabledTools(std::set<std::string, std::less<>> names);
    void clearSessions();
    std::map<std::string, Session, std::less<>> sessions() const;
    const ToolRegistry& registry() const { return registry_; }

    // Told the client's name for every request it is served (initialize included).
    std::function<void(const std::string&)> onRequest;

    // The gate's tests.
    bool isAuthorized(const HTTPRequest& request) const;
    static bool isLoopbackHost(std::string_view hostHeader);
    static bool isLoopbackOrigin(std::string_view originHeader);
    // Time depends only on the expected text's length; an empty expected text matches nothing.
    static bool constantTimeEquals(std::string_view given, std::string_view expected);

    // The name a client goes by, from its clientInfo: title, else name, on one line, without
    // control or direction-override characters, cut to 60 characters; else "MCP client".
    static std::string clientName(const JSONValue* clientInfo);

    static JSONValue serverInfo(std::string_view version);
    // What a model is told about working with the author, in initialize and server/discover.
    static const std::string& instructions();
    // The descriptors of the tools that are switched on, in the registry's order.
    JSONValue::Array toolDescriptors() const;
    // {"tools": the descriptors}.
    JSONValue::Object toolList() const;

    // The JSON-RPC answers every part of the server builds.
    static HTTPResponse resultResponse(const JSONValue& id, JSONValue result);
    // As resultResponse, with the result given as compact JSON text.
    static HTTPResponse resultTextResponse(const JSONValue& id, std::string_view resultText);
    static HTTPResponse errorResponse(int status, int code, std::string message,
        std::optional<JSONValue> data = std::nullopt, const JSONValue* id = nullptr);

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
    HTTPResponse callTool(const Message& message, const std::string& client, bool perRequest) const;
    // Hands the call to the workers when there is a reply to answer through and the tool runs on
    // a snapshot.
    bool deferCall(const Message& message, const std::string& toolName, const JSONValue& arguments,
        const std::string& client, bool perRequest) const;
    // The per-request mode's members of every result: complete, and who answered.
    JSONValue completeResult(JSONValue::Object result) const;
    void served(const std::string& client) const;
    // The result of tools/list as compact text, in a session or per request. The tools are fixed
    // for a run, so it is written once and again only after the author switches a tool on or off.
    std::shared_ptr<const std::string> toolListText(bool perRequest);
    std::chrono::steady_clock::time_point nextUseTime();

    ToolRegistry registry_;
    std::string serverVersion_;
    // Guards what tools/list reads off the main thread: the token, the switched-off tools (written
    // on the main thread only, so read there without it), the sessions, the time of last use and
    // the kept lists.
    mutable std::mutex sharedMutex_;
    std::string token_;
    std::set<std::string, std::less<>> disabledTools_;
    std::map<std::string, Session, std::less<>> sessions_;
    // Written by toolListText; none until then.
    std::shared_ptr<const std::string> sessionToolList_;
    std::shared_ptr<const std::string> perRequestToolList_;
    std::chrono::steady_clock::time_point lastUseTime_ {};
    WorkerPool* workers_ = nullptr;
    MainQueue* mainQueue_ = nullptr;
    // While handle runs with a reply: the reply, and whether a call was handed to the workers.
    struct Deferral {
        const HTTPReply& reply;
        bool deferred = false;
    };
    Deferral* deferral_ = nullptr;
    // Answers coming back from the workers check that the router still exists.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

} // namespace vellory
