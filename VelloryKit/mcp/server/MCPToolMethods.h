#pragma once

#include "mcp/server/HTTPListener.h"
#include "mcp/server/HTTPResponse.h"
#include "mcp/tools/ToolRegistry.h"
#include "platform/json/JSONValue.h"

#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace vellory {

class MainQueue;
class WorkerPool;

// The MCP methods tools/list and tools/call: the descriptors of the tools that are switched on,
// kept as text between changes, and the calls, run in place or handed to the tool workers. Calls
// run on the main thread; the tool list may be read on any thread.
class MCPToolMethods {
public:
    MCPToolMethods(
        ToolRegistry registry, std::string serverVersion, std::set<std::string, std::less<>> disabledTools);

    const ToolRegistry& registry() const { return registry_; }
    const std::string& serverVersion() const { return serverVersion_; }
    // Where calls of the tools that run on a snapshot go, and the main queue their answers come
    // back on (none: every tool runs in place).
    void setWorkers(WorkerPool* workers, MainQueue* mainQueue)
    {
        workers_ = workers;
        mainQueue_ = mainQueue;
    }
    MainQueue* mainQueue() const { return mainQueue_; }
    void setDisabledTools(std::set<std::string, std::less<>> names);

    // The descriptors of the tools that are switched on, in the registry's order.
    JSONValue::Array toolDescriptors() const;
    // {"tools": the descriptors}.
    JSONValue::Object toolList() const;
    // The result of tools/list as compact text, in a session or per request. The tools are fixed
    // for a run, so it is written once and again only after the author switches a tool on or off.
    std::shared_ptr<const std::string> toolListText(bool perRequest);

    // Answers a tools/call with the given params. With a reply that leads somewhere, a tool that
    // runs on a snapshot goes to the workers: then none is answered here, and the answer (its
    // activity entry recorded first) is sent through the reply from the main queue. A call whose
    // client went away before it started is dropped.
    std::optional<HTTPResponse> call(const JSONValue& id, const JSONValue::Object& params,
        const std::string& client, bool perRequest, const HTTPReply* reply) const;

private:
    bool deferCall(const JSONValue& id, const std::string& toolName, const JSONValue& arguments,
        const std::string& client, bool perRequest, const HTTPReply& reply) const;

    ToolRegistry registry_;
    std::string serverVersion_;
    // Guards what tools/list reads off the main thread: the switched-off tools (written on the main
    // thread only, so read there without it) and the kept lists.
    mutable std::mutex mutex_;
    std::set<std::string, std::less<>> disabledTools_;
    // Written by toolListText; none until then.
    std::shared_ptr<const std::string> sessionToolList_;
    std::shared_ptr<const std::string> perRequestToolList_;
    WorkerPool* workers_ = nullptr;
    MainQueue* mainQueue_ = nullptr;
    // Answers coming back from the workers check that the methods still exist.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

} // namespace vellory
