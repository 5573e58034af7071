/*
 * Turns one HTTP request into a JSON-RPC answer. The gate comes first; a POST body is then parsed
 * and checked, and route sends the message to initialize, to its session, or to the per-request
 * path that needs no session. handle with a reply publishes a Deferral through deferral_ while it
 * runs, which lets callTool, several calls below, leave the answer for later.
 * handleToolListAnywhere is a second entry for tools/list alone and works only when there is a
 * main queue. served reports the client to onRequest, through that queue when called away from it.
 */
#include "mcp/server/MCPRouter.h"

#include "mcp/server/JSONRPCResponse.h"
#include "mcp/server/MCPServerInfo.h"
#include "mcp/server/internal/RouterHelpers.h"
#include "platform/Base64.h"
#include "platform/tasks/MainQueue.h"
#include "platform/text/Text.h"

#include <utility>

namespace vellory {

using namespace router;

namespace {

// The Mcp-Name header as a client means it: either the name itself or "=?base64?…?=" around the
// name's UTF-8 bytes. None when the encoded form does not decode.
std::optional<std::string> decodedNameHeader(const std::string& value)
{
    constexpr std::string_view prefix = "=?base64?", suffix = "?=";
    // The length test comes first because prefix and suffix can share a question mark:
    // "=?base64?=" has 10 characters, starts with the one and ends with the other, yet the two
    // together need 11, and the subtraction below would wrap around. Such a value is taken as a
    // literal name. "=?base64?YWJj?=" decodes to "abc".
    if (value.size() < prefix.size() + suffix.size() || !value.starts_with(prefix)
        || !value.ends_with(suffix))
        return value;
    std::string_view encoded
        = std::string_view(value).substr(prefix.size(), value.size() - prefix.size() - suffix.size());
    // Strict, padding included: the header is compared with the body, so nothing in it may be
    // skipped or guessed.
    auto padding = encoded.find('=');
    // Allows at most two equals signs, and only at the end. "YQ==" passes, as 2 + 2 reaches its
    // length of 4; "Y===" fails, as 1 + 2 does not.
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

} // namespace

MCPRouter::MCPRouter(ToolRegistry registry, std::string token, std::string serverVersion,
    std::set<std::string, std::less<>> disabledTools)
    : gate_(std::move(token))
    , tools_(std::move(registry), std::move(serverVersion), std::move(disabledTools))
{
}

void MCPRouter::setWorkers(WorkerPool* workers, MainQueue* mainQueue)
{
    tools_.setWorkers(workers, mainQueue);
}

std::optional<HTTPResponse> MCPRouter::handle(const HTTPRequest& request, const HTTPReply& reply)
{
    Deferral deferral {reply};
    // callTool finds the reply through this pointer. The Deferral lives in this stack frame and
    // only refers to the reply, so neither may be used through deferral_ once the call has ended.
    deferral_ = &deferral;
    // Cleared however handle ends.
    struct During {
        Deferral*& slot;
        ~During() { slot = nullptr; }
    } during {deferral_};
    HTTPResponse response = handle(request);
    // The response is then only the blank one callTool returned to get back up here, and must not
    // be sent.
    if (deferral.deferred)
        return std::nullopt;
    return response;
}

HTTPResponse MCPRouter::handle(const HTTPRequest& request)
{
    if (auto refused = gate_.refusal(request))
        return std::move(*refused);
    if (request.method == "POST")
        return handlePost(request);
    // A DELETE without a session ID, or with one that sessions_.end does not accept, falls through
    // to the same 405 as any other method.
    if (request.method == "DELETE") {
        if (const std::string* id = header(request, "mcp-session-id"); id && sessions_.end(*id))
            return HTTPResponse {200, {}, {}};
    }
    return HTTPResponse {405, {{"Allow", "POST"}}, {}};
}

std::optional<HTTPResponse> MCPRouter::handleToolListAnywhere(const HTTPRequest& request)
{
    // The text search is a cheap filter that spares other bodies an extra parse. It may miss a
    // valid message, such as one that writes the slash as an escape; that only means the message
    // takes the usual way. An empty result here is no answer to the client: the caller still has
    // to pass the request to handle.
    if (!tools_.mainQueue() || request.method != "POST"
        || request.body.find("tools/list") == std::string::npos)
        return std::nullopt;
    // Only a message that is plainly tools/list: anything else, a malformed one among them, is
    // answered on the main queue as ever. What follows makes every check handle makes.
    try {
        const JSONValue body = JSONValue::parse(text::trimWhitespaceAndNewlines(request.body));
        const JSONValue* method = body.find("method");
        if (!method || !method->stringValue() || *method->stringValue() != "tools/list")
            return std::nullopt;
    } catch (const JSONValue::ParseError&) {
        return std::nullopt;
    }
    // served looks at AwayFromMain::active and then posts its notice to the main queue instead of
    // calling onRequest on this thread. No reply is passed on, which is enough because tools/list
    // never reaches callTool.
    const AwayFromMain away;
    return handle(request);
}

HTTPResponse MCPRouter::handlePost(const HTTPRequest& request)
{
    // A missing Content-Type is accepted, and comparing only the start lets parameters such as ";
    // charset=utf-8" through.
    if (const std::string* type = header(request, "content-type");
        type && !text::asciiLowercased(*type).starts_with("application/json"))
        return HTTPResponse::text(415, "Send JSON-RPC as application/json.");
    if (const std::string* accept = header(request, "accept")) {
        std::string accepted = text::asciiLowercased(*accept);
        if (accepted.find("application/json") == std::string::npos
            && accepted.find("application/*") == std::string::npos
            && accepted.find("*/*") == std::string::npos)
            return HTTPResponse::text(406, "This server answers with application/json.");
    }

    JSONValue body;
    std::string_view text = text::trimWhitespaceAndNewlines(request.body);
    try {
        // Thrown so that an empty body gets the same answer as malformed JSON.
        if (text.empty())
            throw JSONValue::ParseError("empty");
        body = JSONValue::parse(text);
    } catch (const JSONValue::ParseError&) {
        return JSONRPCResponse::error(400, parseError, "The request body is not valid JSON.");
    }
    if (body.arrayValue())
        return JSONRPCResponse::error(
            400, invalidRequest, "JSON-RPC batches are not supported; send one message per POST.");
    const JSONValue::Object* object = body.objectValue();
    if (!object)
        return JSONRPCResponse::error(400, invalidRequest, "The request body must be a JSON object.");
    const JSONValue* version = body.find("jsonrpc");
    if (!version || !version->stringValue() || *version->stringValue() != "2.0")
        return JSONRPCResponse::error(400, invalidRequest, "Not a JSON-RPC 2.0 message.");

    const JSONValue* method = body.find("method");
    if (!method || !method->stringValue()) {
        // A message with a result or an error but no method is a client's response. Nothing here
        // waits for one, so it is acknowledged and dropped.
        if (body.find("result") || body.find("error"))
            return HTTPResponse {202, {}, {}};
        return JSONRPCResponse::error(400, invalidRequest, "The message has no method.");
    }
    const JSONValue* id = body.find("id");
    // Without an ID the message is a notification. It is acknowledged but never routed, so even a
    // tools/call sent this way runs nothing.
    if (!id)
        return HTTPResponse {202, {}, {}};
    // An ID of null is present but is neither of the two, so it ends here and does not count as a
    // notification.
    if (!id->stringValue() && !id->intValue())
        return JSONRPCResponse::error(400, invalidRequest, "The request ID must be a string or an integer.");

    Message message {*id, *method->stringValue(), {}};
    // Looked up through body again because object is a pointer to const and the members are moved
    // out below. Params of null count as absent; any other value that is not an object is refused.
    if (auto params = body.objectValue()->find("params");
        params != body.objectValue()->end() && !params->second.isNull()) {
        JSONValue::Object* given = params->second.objectValue();
        if (!given)
            return JSONRPCResponse::error(400, invalidParams, "params must be an object.", std::nullopt, id);
        // Taken rather than copied: the arguments of a tool can be large.
        message.params = std::move(*given);
    }
    return route(request, message);
}

HTTPResponse MCPRouter::route(const HTTPRequest& request, const Message& message)
{
    // Tested before everything else, so initialize opens a new session even when the request also
    // carries a session ID or a version in _meta.
    if (message.method == "initialize")
        return handleInitialize(message);

    // Lets meta point at an object in every case: a missing _meta, or one that is not an object,
    // is treated as empty.
    static const JSONValue::Object noMeta;
    const JSONValue::Object* meta = &noMeta;
    if (auto found = message.params.find("_meta");
        found != message.params.end() && found->second.objectValue())
        meta = found->second.objectValue();
    // Comes before the session test, so a request with both a version in _meta and a session ID is
    // handled per request and its session is not touched.
    if (meta->contains("io.modelcontextprotocol/protocolVersion") || message.method == "server/discover")
        return handlePerRequest(request, message, *meta);
    if (header(request, "mcp-session-id"))
        return handleSessionRequest(request, message);

    const std::string* version = header(request, "mcp-protocol-version");
    // Only the header names a version here, since a version in _meta was caught above.
    // handlePerRequest will refuse the request too, but its answer names the missing _meta member,
    // which tells the client more than the general one below.
    if (version && MCPServerInfo::isPerRequestVersion(*version))
        return handlePerRequest(request, message, *meta);

    return JSONRPCResponse::error(400, invalidRequest,
        "No protocol version. Send io.modelcontextprotocol/protocolVersion in params._meta (2026-07-28), or "
        "call initialize first (2025-11-25, 2025-06-18, 2025-03-26, 2024-11-05).",
        JSONValue::Object {{"supported", MCPServerInfo::supportedVersionList()}}, &message.id);
}

HTTPResponse MCPRouter::handleInitialize(const Message& message)
{
    std::string version = MCPServerInfo::sessionVersion(message.params);
    std::string client = MCPSessions::clientName(member(message.params, "clientInfo"));
    // This is the session's ID, not the message's: it goes out in the Mcp-Session-Id header, and
    // the client's later requests are matched by it.
    std::string id = sessions_.open(client, version);
    served(client);

    JSONValue result = JSONValue::Object {
        {"protocolVersion", version},
        {"capabilities", JSONValue::Object {{"tools", JSONValue::Object {}}}},
        {"serverInfo", MCPServerInfo::serverInfo(tools_.serverVersion())},
        {"instructions", MCPServerInfo::instructions()},
    };
    HTTPResponse response = JSONRPCResponse::result(message.id, std::move(result));
    response.headers["Mcp-Session-Id"] = std::move(id);
    return response;
}

HTTPResponse MCPRouter::handleSessionRequest(const HTTPRequest& request, const Message& message)
{
    // Dereferenced without a test because route comes here only when the header is present.
    const std::string& id = *header(request, "mcp-session-id");
    const auto unknown = [&] {
        return JSONRPCResponse::error(404, invalidRequest,
            "Unknown or expired session. Send initialize again.", std::nullopt, &message.id);
    };
    // A version that no session speaks is refused without marking the session used; an unknown
    // session is told so first.
    if (const std::string* version = header(request, "mcp-protocol-version");
        version && !MCPServerInfo::isSessionVersion(*version)) {
        const auto known = sessions_.find(id);
        if (!known)
            return unknown();
        return JSONRPCResponse::error(400, invalidRequest,
            "MCP-Protocol-Version " + *version + " does not belong to this session (" + known->protocolVersion
                + ").",
            std::nullopt, &message.id);
    }
    const auto current = sessions_.use(id);
    if (!current)
        return unknown();
    return handleInSession(message, *current);
}

HTTPResponse MCPRouter::handlePerRequest(
    const HTTPRequest& request, const Message& message, const JSONValue::Object& meta)
{
    const JSONValue* id = &message.id;
    const JSONValue* bodyVersion = member(meta, "io.modelcontextprotocol/protocolVersion");
    if (!bodyVersion || !bodyVersion->stringValue())
        return JSONRPCResponse::error(400, invalidParams,
            "params._meta is missing io.modelcontextprotocol/protocolVersion.", std::nullopt, id);
    const std::string& version = *bodyVersion->stringValue();

    const std::string* versionHeader = header(request, "mcp-protocol-version");
    if (!versionHeader)
        return JSONRPCResponse::error(400, headerMismatch,
            "Header mismatch: the MCP-Protocol-Version header is missing.", std::nullopt, id);
    // Compared before the version is checked for support, so the unsupported version answer is
    // given only when header and body agree. A body with 2026-07-28 and a header with 2025-06-18
    // is reported as a mismatch.
    if (*versionHeader != version)
        return JSONRPCResponse::error(400, headerMismatch,
            "Header mismatch: MCP-Protocol-Version header value '" + *versionHeader
                + "' does not match body value '" + version + "'.",
            std::nullopt, id);
    if (!MCPServerInfo::isPerRequestVersion(version))
        return JSONRPCResponse::error(400, unsupportedVersion, "Unsupported protocol version",
            JSONValue::Object {{"supported", MCPServerInfo::supportedVersionList()}, {"requested", version}},
            id);
    // Has to be an object, but an empty one will do: its members are not read here.
    const JSONValue* capabilities = member(meta, "io.modelcontextprotocol/clientCapabilities");
    if (!capabilities || !capabilities->objectValue())
        return JSONRPCResponse::error(400, invalidParams,
            "params._meta is missing io.modelcontextprotocol/clientCapabilities.", std::nullopt, id);

    const std::string* methodHeader = header(request, "mcp-method");
    if (!methodHeader)
        return JSONRPCResponse::error(
            400, headerMismatch, "Header mismatch: the Mcp-Method header is missing.", std::nullopt, id);
    // An exact comparison, case included: "Tools/List" does not match "tools/list".
    if (*methodHeader != message.method)
        return JSONRPCResponse::error(400, headerMismatch,
            "Header mismatch: Mcp-Method header value '" + *methodHeader + "' does not match body value '"
                + message.method + "'.",
            std::nullopt, id);

    return runPerRequest(
        request, message, MCPSessions::clientName(member(meta, "io.modelcontextprotocol/clientInfo")));
}

void MCPRouter::served(const std::string& client) const
{
    if (!onRequest)
        return;
    // onRequest is called directly only on this branch; the task posted below calls served again
    // to arrive here.
    if (!AwayFromMain::active()) {
        onRequest(client);
        return;
    }
    // The router can be gone by the time the task runs, so the task holds a weak reference to
    // lifetime_ and uses this only while that has not expired. The client name is captured by copy
    // for the same reason: the caller's string may no longer exist.
    tools_.mainQueue()->post([this, client, lifetime = std::weak_ptr<int>(lifetime_)] {
        if (!lifetime.expired())
            served(client);
    });
}

HTTPResponse MCPRouter::handleInSession(const Message& message, const Session& session)
{
    // Reported before the method is looked at, so pings, bad cursors and unknown methods count as
    // activity in a session.
    served(session.clientName);
    if (message.method == "ping")
        return JSONRPCResponse::result(message.id, JSONValue::Object {});
    if (message.method == "tools/list") {
        // In a session a JSON-RPC error about the cursor or the method travels with HTTP status
        // 200. runPerRequest uses 400 and 404 for the same two cases.
        if (auto refused = checkCursor(message, 200))
            return *refused;
        return JSONRPCResponse::resultText(message.id, *tools_.toolListText(false));
    }
    if (message.method == "tools/call")
        return callTool(message, session.clientName, false);
    return JSONRPCResponse::error(
        200, methodNotFound, "Method not found: " + message.method, std::nullopt, &message.id);
}

HTTPResponse MCPRouter::runPerRequest(
    const HTTPRequest& request, const Message& message, const std::string& client)
{
    if (message.method == "server/discover") {
        served(client);
        return JSONRPCResponse::result(message.id,
            MCPServerInfo::completed(
                {
                    {"supportedVersions", MCPServerInfo::supportedVersionList()},
                    {"capabilities", JSONValue::Object {{"tools", JSONValue::Object {}}}},
                    {"instructions", MCPServerInfo::instructions()},
                    {"ttlMs", cacheMilliseconds},
                    {"cacheScope", "public"},
                },
                tools_.serverVersion()));
    }
    if (message.method == "tools/list") {
        // Checked before served, so unlike in a session a refused cursor is not reported to
        // onRequest.
        if (auto refused = checkCursor(message, 400))
            return *refused;
        served(client);
        return JSONRPCResponse::resultText(message.id, *tools_.toolListText(true));
    }
    if (message.method == "tools/call") {
        // A missing name, or one that is not a string, skips the header comparison and is left for
        // tools_.call to deal with.
        if (const JSONValue* name = member(message.params, "name"); name && name->stringValue()) {
            auto found = request.headers.find("mcp-name");
            if (found == request.headers.end())
                return JSONRPCResponse::error(400, headerMismatch,
                    "Header mismatch: the Mcp-Name header is missing.", std::nullopt, &message.id);
            // A header that does not decode gives an empty optional, which is unequal to every
            // string, so it ends in the mismatch answer without a case of its own. The message
            // quotes the header as it was received, still encoded.
            if (decodedNameHeader(found->second) != *name->stringValue())
                return JSONRPCResponse::error(400, headerMismatch,
                    "Header mismatch: Mcp-Name header value '" + found->second
                        + "' does not match body value '" + *name->stringValue() + "'.",
                    std::nullopt, &message.id);
        }
        served(client);
        return callTool(message, client, true);
    }
    return JSONRPCResponse::error(
        404, methodNotFound, "Method not found: " + message.method, std::nullopt, &message.id);
}

std::optional<HTTPResponse> MCPRouter::checkCursor(const Message& message, int status) const
{
    // No cursor value is accepted, not even an empty string; only an absent or null one lets the
    // list through. The caller chooses the HTTP status.
    if (const JSONValue* cursor = member(message.params, "cursor"); cursor && !cursor->isNull())
        return JSONRPCResponse::error(status, invalidParams, "Invalid cursor.", std::nullopt, &message.id);
    return std::nullopt;
}

HTTPResponse MCPRouter::callTool(const Message& message, const std::string& client, bool perRequest)
{
    // The reply is null when handle was entered without one, as it is from handleToolListAnywhere.
    auto answer = tools_.call(
        message.id, message.params, client, perRequest, deferral_ ? &deferral_->reply : nullptr);
    if (answer)
        return std::move(*answer);
    // No answer means it will come later through the reply. deferral_ is dereferenced without a
    // test, so tools_.call must give an answer whenever it was passed no reply.
    deferral_->deferred = true;
    return HTTPResponse {};
}

} // namespace vellory
