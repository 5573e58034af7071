#include "mcp/server/MCPToolMethods.h"

#include "mcp/server/JSONRPCResponse.h"
#include "mcp/server/MCPServerInfo.h"
#include "mcp/server/internal/RouterHelpers.h"
#include "mcp/tools/ToolError.h"
#include "platform/tasks/MainQueue.h"
#include "platform/tasks/WorkerPool.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>

namespace vellory {

using namespace router;

namespace {

// How much lower than the application the tool workers run (in nice steps).
constexpr int workerNiceness = 10;

JSONValue toolResult(JSONValue::Array content, bool isError)
{
    // Built member by member: an initializer list would copy the content, which can be large.
    JSONValue::Object result;
    result.emplace("content", std::move(content));
    result.emplace("isError", isError);
    return result;
}

// Lowers the calling worker's priority once: a long export or layout, and the helper threads it
// starts (which inherit it), then take the processor only when the author's window and the
// network threads answering quick calls do not need it.
void giveWayToTheWindow()
{
    static thread_local const bool lowered = [] {
        const auto thread = static_cast<id_t>(::gettid());
        errno = 0;
        const int current = ::getpriority(PRIO_PROCESS, thread);
        return errno == 0 && ::setpriority(PRIO_PROCESS, thread, std::min(current + workerNiceness, 19)) == 0;
    }();
    (void)lowered;
}

// The answer to a tools/call of an enabled tool that `run` runs: its result, or its failure as a
// tool's error result.
HTTPResponse toolAnswer(const JSONValue& id, const std::string& toolName, bool perRequest,
    std::string_view serverVersion, const std::function<ToolResult()>& run)
{
    JSONValue result;
    try {
        result = toolResult(run().content(), false);
    } catch (const Error& error) {
        // A tool the client named wrongly is the request's fault; every other error is the call's
        // result, worded for the model.
        if (const auto* toolError = dynamic_cast<const ToolError*>(&error);
            toolError && toolError->kind() == ToolError::Kind::unknownTool)
            return JSONRPCResponse::error(
                perRequest ? 400 : 200, invalidParams, "Unknown tool: " + toolName, std::nullopt, &id);
        result = toolResult(ToolResult::textContent(error.message()), true);
    } catch (const std::exception& error) {
        result = toolResult(ToolResult::textContent(error.what()), true);
    }
    if (perRequest)
        result = MCPServerInfo::completed(std::move(*result.objectValue()), serverVersion);
    return JSONRPCResponse::result(id, std::move(result));
}

} // namespace

MCPToolMethods::MCPToolMethods(
    ToolRegistry registry, std::string serverVersion, std::set<std::string, std::less<>> disabledTools)
    : registry_(std::move(registry))
    , serverVersion_(std::move(serverVersion))
    , disabledTools_(std::move(disabledTools))
{
}

JSONValue::Array MCPToolMethods::toolDescriptors() const
{
    JSONValue::Array descriptors;
    descriptors.reserve(registry_.tools().size());
    for (const Tool& tool : registry_.tools()) {
        if (disabledTools_.contains(tool.name))
            continue;
        // Built member by member: an initializer list would copy the description and the schema.
        JSONValue::Object descriptor;
        descriptor.emplace("name", tool.name);
        descriptor.emplace("description", tool.effectiveDescription());
        descriptor.emplace("inputSchema", tool.inputSchema());
        descriptor.emplace("annotations",
            JSONValue::Object {{"readOnlyHint", tool.readOnly}, {"destructiveHint", tool.destructive},
                {"openWorldHint", false}});
        descriptors.push_back(std::move(descriptor));
    }
    return descriptors;
}

JSONValue::Object MCPToolMethods::toolList() const
{
    // Not from an initializer list, which would copy the whole list of tools.
    JSONValue::Object result;
    result.emplace("tools", toolDescriptors());
    return result;
}

void MCPToolMethods::setDisabledTools(std::set<std::string, std::less<>> names)
{
    std::lock_guard lock(mutex_);
    disabledTools_ = std::move(names);
    sessionToolList_.reset();
    perRequestToolList_.reset();
}

std::shared_ptr<const std::string> MCPToolMethods::toolListText(bool perRequest)
{
    std::lock_guard lock(mutex_);
    auto& text = perRequest ? perRequestToolList_ : sessionToolList_;
    if (!text) {
        JSONValue::Object result = toolList();
        if (perRequest) {
            result.emplace("ttlMs", cacheMilliseconds);
            result.emplace("cacheScope", "public");
            text = std::make_shared<const std::string>(
                MCPServerInfo::completed(std::move(result), serverVersion_).compactText());
        } else {
            text = std::make_shared<const std::string>(JSONValue(std::move(result)).compactText());
        }
    }
    return text;
}

std::optional<HTTPResponse> MCPToolMethods::call(const JSONValue& id, const JSONValue::Object& params,
    const std::string& client, bool perRequest, const HTTPReply* reply) const
{
    const int errorStatus = perRequest ? 400 : 200;
    const JSONValue* name = member(params, "name");
    if (!name || !name->stringValue())
        return JSONRPCResponse::error(errorStatus, invalidParams,
            "tools/call needs the tool's name in params.name.", std::nullopt, &id);
    const std::string& toolName = *name->stringValue();
    static const JSONValue noArguments = JSONValue::Object {};
    const JSONValue* arguments = &noArguments;
    if (const JSONValue* given = member(params, "arguments"); given && !given->isNull()) {
        if (!given->objectValue())
            return JSONRPCResponse::error(
                errorStatus, invalidParams, "params.arguments must be an object.", std::nullopt, &id);
        arguments = given;
    }

    if (disabledTools_.contains(toolName)) {
        JSONValue result
            = toolResult(ToolResult::textContent("The author has turned " + toolName
                             + " off for MCP clients in Vellory's settings. Do this another way or ask them "
                               "to turn it on."),
                true);
        if (perRequest)
            result = MCPServerInfo::completed(std::move(*result.objectValue()), serverVersion_);
        return JSONRPCResponse::result(id, std::move(result));
    }
    if (reply && deferCall(id, toolName, *arguments, client, perRequest, *reply))
        return std::nullopt;
    return toolAnswer(id, toolName, perRequest, serverVersion_,
        [&] { return registry_.call(toolName, *arguments, client); });
}

bool MCPToolMethods::deferCall(const JSONValue& id, const std::string& toolName, const JSONValue& arguments,
    const std::string& client, bool perRequest, const HTTPReply& reply) const
{
    if (!workers_ || !mainQueue_ || !reply.isConnected())
        return false;
    auto detached = registry_.detach(toolName, arguments, client);
    if (!detached)
        return false;
    auto call = std::make_shared<ToolRegistry::DetachedCall>(std::move(*detached));
    workers_->post([call, reply, id, toolName, perRequest, version = serverVersion_, queue = mainQueue_,
                       lifetime = std::weak_ptr<int>(lifetime_)] {
        giveWayToTheWindow();
        // The client went away before the work began: nothing is done for it.
        if (reply.isCancelled())
            return;
        auto response
            = std::make_shared<HTTPResponse>(toolAnswer(id, toolName, perRequest, version, call->run));
        queue->post([call, reply, response, lifetime] {
            if (lifetime.expired())
                return;
            call->record();
            reply.send(std::move(*response));
        });
    });
    return true;
}

} // namespace vellory
