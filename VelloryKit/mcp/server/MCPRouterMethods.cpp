// What the server offers once a request is accepted: ping, server/discover, tools/list and
// tools/call, and nothing else.

#include "mcp/server/MCPRouter.h"
#include "mcp/server/internal/RouterHelpers.h"
#include "mcp/tools/ToolError.h"
#include "platform/Base64.h"
#include "platform/tasks/MainQueue.h"
#include "platform/tasks/WorkerPool.h"
#include "platform/text/Text.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace vellory {

using namespace router;

namespace {

// How long a per-request client may reuse a tool list or discovery answer.
constexpr std::int64_t cacheMilliseconds = 300000;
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

// The Mcp-Name header as a client means it: either the name itself or "=?base64?…?=" around the
// name's UTF-8 bytes. None when the encoded form does not decode.
std::optional<std::string> decodedNameHeader(const std::string& value)
{
    constexpr std::string_view prefix = "=?base64?", suffix = "?=";
    if (value.size() < prefix.size() + suffix.size() || !value.starts_with(prefix)
        || !value.ends_with(suffix))
        return value;
    std::string_view encoded
        = std::string_view(value).substr(prefix.size(), value.size() - prefix.size() - suffix.size());
    // Strict, padding included: the header is compared with the body, so nothing in it may be
    // skipped or guessed.
    auto padding = encoded.find('=');
    bool padded = padding == std::string_view::npos
        || (padding + 2 >= encoded.size()
            && encoded.find_first_not_of('=', padding) == std::string_view::npos);
    if (encoded.size() % 4 != 0 || !padded
        || encoded.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=")
            != std::string_view::npos)
        return std::nullopt;
    auto decoded = base64Decoded(encoded);
    if (!decoded || !text::isValidUTF8(*decoded))
        return std::nullopt;
    return decoded;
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

JSONValue completed(JSONValue::Object result, std::string_view serverVersion)
{
    result.insert_or_assign("resultType", "complete");
    result.insert_or_assign("_meta",
        JSONValue::Object {{"io.modelcontextprotocol/serverInfo", MCPRouter::serverInfo(serverVersion)}});
    return result;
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
            return MCPRouter::errorResponse(
                perRequest ? 400 : 200, invalidParams, "Unknown tool: " + toolName, std::nullopt, &id);
        result = toolResult(ToolResult::textContent(error.message()), true);
    } catch (const std::exception& error) {
        result = toolResult(ToolResult::textContent(error.what()), true);
    }
    if (perRequest)
        result = completed(std::move(*result.objectValue()), serverVersion);
    return MCPRouter::resultResponse(id, std::move(result));
}

} // namespace

JSONValue::Array MCPRouter::toolDescriptors() const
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

JSONValue::Object MCPRouter::toolList() const
{
    // Not from an initializer list, which would copy the whole list of tools.
    JSONValue::Object result;
    result.emplace("tools", toolDescriptors());
    return result;
}

void MCPRouter::setDisabledTools(std::set<std::string, std::less<>> names)
{
    std::lock_guard lock(sharedMutex_);
    disabledTools_ = std::move(names);
    sessionToolList_.reset();
    perRequestToolList_.reset();
}

std::shared_ptr<const std::string> MCPRouter::toolListText(bool perRequest)
{
    std::lock_guard lock(sharedMutex_);
    auto& text = perRequest ? perRequestToolList_ : sessionToolList_;
    if (!text) {
        JSONValue::Object result = toolList();
        if (perRequest) {
            result.emplace("ttlMs", cacheMilliseconds);
            result.emplace("cacheScope", "public");
            text = std::make_shared<const std::string>(completeResult(std::move(result)).compactText());
        } else {
            text = std::make_shared<const std::string>(JSONValue(std::move(result)).compactText());
        }
    }
    return text;
}

void MCPRouter::served(const std::string& client) const
{
    if (!onRequest)
        return;
    if (!AwayFromMain::active()) {
        onRequest(client);
        return;
    }
    mainQueue_->post([this, client, lifetime = std::weak_ptr<int>(lifetime_)] {
        if (!lifetime.expired())
            served(client);
    });
}

HTTPResponse MCPRouter::handleInSession(const Message& message, const Session& session)
{
    served(session.clientName);
    if (message.method == "ping")
        return resultResponse(message.id, JSONValue::Object {});
    if (message.method == "tools/list") {
        if (auto refused = checkCursor(message, 200))
            return *refused;
        return resultTextResponse(message.id, *toolListText(false));
    }
    if (message.method == "tools/call")
        return callTool(message, session.clientName, false);
    return errorResponse(
        200, methodNotFound, "Method not found: " + message.method, std::nullopt, &message.id);
}

HTTPResponse MCPRouter::runPerRequest(
    const HTTPRequest& request, const Message& message, const std::string& client)
{
    if (message.method == "server/discover") {
        served(client);
        return resultResponse(message.id,
            completeResult({
                {"supportedVersions", JSONValue::Array(supportedVersions.begin(), supportedVersions.end())},
                {"capabilities", JSONValue::Object {{"tools", JSONValue::Object {}}}},
                {"instructions", instructions()},
                {"ttlMs", cacheMilliseconds},
                {"cacheScope", "public"},
            }));
    }
    if (message.method == "tools/list") {
        if (auto refused = checkCursor(message, 400))
            return *refused;
        served(client);
        return resultTextResponse(message.id, *toolListText(true));
    }
    if (message.method == "tools/call") {
        if (const JSONValue* name = member(message.params, "name"); name && name->stringValue()) {
            auto found = request.headers.find("mcp-name");
            if (found == request.headers.end())
                return errorResponse(400, headerMismatch, "Header mismatch: the Mcp-Name header is missing.",
                    std::nullopt, &message.id);
            if (decodedNameHeader(found->second) != *name->stringValue())
                return errorResponse(400, headerMismatch,
                    "Header mismatch: Mcp-Name header value '" + found->second
                        + "' does not match body value '" + *name->stringValue() + "'.",
                    std::nullopt, &message.id);
        }
        served(client);
        return callTool(message, client, true);
    }
    return errorResponse(
        404, methodNotFound, "Method not found: " + message.method, std::nullopt, &message.id);
}

std::optional<HTTPResponse> MCPRouter::checkCursor(const Message& message, int status) const
{
    if (const JSONValue* cursor = member(message.params, "cursor"); cursor && !cursor->isNull())
        return errorResponse(status, invalidParams, "Invalid cursor.", std::nullopt, &message.id);
    return std::nullopt;
}

JSONValue MCPRouter::completeResult(JSONValue::Object result) const
{
    return completed(std::move(result), serverVersion_);
}

HTTPResponse MCPRouter::callTool(const Message& message, const std::string& client, bool perRequest) const
{
    const int errorStatus = perRequest ? 400 : 200;
    const JSONValue* name = member(message.params, "name");
    if (!name || !name->stringValue())
        return errorResponse(errorStatus, invalidParams, "tools/call needs the tool's name in params.name.",
            std::nullopt, &message.id);
    const std::string& toolName = *name->stringValue();
    static const JSONValue noArguments = JSONValue::Object {};
    const JSONValue* arguments = &noArguments;
    if (const JSONValue* given = member(message.params, "arguments"); given && !given->isNull()) {
        if (!given->objectValue())
            return errorResponse(
                errorStatus, invalidParams, "params.arguments must be an object.", std::nullopt, &message.id);
        arguments = given;
    }

    if (disabledTools_.contains(toolName)) {
        JSONValue result
            = toolResult(ToolResult::textContent("The author has turned " + toolName
                             + " off for MCP clients in Vellory's settings. Do this another way or ask them "
                               "to turn it on."),
                true);
        if (perRequest)
            result = completeResult(std::move(*result.objectValue()));
        return resultResponse(message.id, std::move(result));
    }
    if (deferCall(message, toolName, *arguments, client, perRequest))
        return HTTPResponse {};
    return toolAnswer(message.id, toolName, perRequest, serverVersion_,
        [&] { return registry_.call(toolName, *arguments, client); });
}

bool MCPRouter::deferCall(const Message& message, const std::string& toolName, const JSONValue& arguments,
    const std::string& client, bool perRequest) const
{
    if (!deferral_ || !workers_ || !mainQueue_ || !deferral_->reply.isConnected())
        return false;
    auto detached = registry_.detach(toolName, arguments, client);
    if (!detached)
        return false;
    deferral_->deferred = true;
    auto call = std::make_shared<ToolRegistry::DetachedCall>(std::move(*detached));
    workers_->post([call, reply = deferral_->reply, id = message.id, toolName, perRequest,
                       version = serverVersion_, queue = mainQueue_, lifetime = std::weak_ptr<int>(lifetime_)] {
        giveWayToTheWindow();
        // The client went away before the work began: nothing is done for it.
        if (reply.isCancelled())
            return;
        auto response = std::make_shared<HTTPResponse>(toolAnswer(id, toolName, perRequest, version, call->run));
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
