#include "mcp/server/MCPRouter.h"

#include "mcp/server/internal/RouterHelpers.h"
#include "platform/text/Text.h"
#include "platform/http/URL.h"

#include <algorithm>

namespace vellory {

using namespace router;

namespace {

bool isLoopbackName(std::string_view host)
{
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]" || host == "::1";
}

std::string_view trimSpacesAndTabs(std::string_view text)
{
    auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

HTTPResponse plainRefusal(
    int status, std::string_view message, std::map<std::string, std::string> headers = {})
{
    return HTTPResponse::text(status, message, std::move(headers));
}

} // namespace

MCPRouter::MCPRouter(ToolRegistry registry, std::string token, std::string serverVersion,
    std::set<std::string, std::less<>> disabledTools)
    : registry_(std::move(registry))
    , serverVersion_(std::move(serverVersion))
    , token_(std::move(token))
    , disabledTools_(std::move(disabledTools))
{
}

std::optional<HTTPResponse> MCPRouter::handle(const HTTPRequest& request, const HTTPReply& reply)
{
    Deferral deferral {reply};
    deferral_ = &deferral;
    // Cleared however handle ends.
    struct During {
        Deferral*& slot;
        ~During() { slot = nullptr; }
    } during {deferral_};
    HTTPResponse response = handle(request);
    if (deferral.deferred)
        return std::nullopt;
    return response;
}

HTTPResponse MCPRouter::handle(const HTTPRequest& request)
{
    const std::string* host = header(request, "host");
    if (!host || !isLoopbackHost(*host))
        return plainRefusal(403, "This server only answers on localhost.");
    if (const std::string* origin = header(request, "origin"); origin && !isLoopbackOrigin(*origin))
        return plainRefusal(403, "Requests from this origin are not allowed.");
    if (request.path() != "/mcp")
        return plainRefusal(404, "Not found. The MCP endpoint is /mcp.");
    if (!isAuthorized(request))
        return plainRefusal(401,
            "Missing or wrong bearer token. Copy the current one from Vellory > Settings.",
            {{"WWW-Authenticate", "Bearer realm=\"Vellory\""}});

    if (request.method == "POST")
        return handlePost(request);
    if (request.method == "DELETE") {
        std::lock_guard lock(sharedMutex_);
        if (const std::string* id = header(request, "mcp-session-id"); id && sessions_.erase(*id) > 0)
            return HTTPResponse {200, {}, {}};
    }
    return HTTPResponse {405, {{"Allow", "POST"}}, {}};
}

bool MCPRouter::isLoopbackHost(std::string_view hostHeader)
{
    if (hostHeader.empty())
        return false;
    std::string host = text::asciiLowercased(hostHeader);
    if (host.starts_with('[')) {
        auto close = host.find(']');
        if (close == std::string::npos)
            return false;
        host.resize(close + 1);
    } else if (auto colon = host.rfind(':'); colon != std::string::npos) {
        host.resize(colon);
    }
    return isLoopbackName(host);
}

bool MCPRouter::isLoopbackOrigin(std::string_view originHeader)
{
    auto url = URL::parse(originHeader);
    if (!url || (url->scheme() != "http" && url->scheme() != "https"))
        return false;
    auto host = url->host();
    return host && isLoopbackName(text::asciiLowercased(*host));
}

bool MCPRouter::isAuthorized(const HTTPRequest& request) const
{
    const std::string* authorization = header(request, "authorization");
    if (!authorization)
        return false;
    std::string_view value = *authorization;
    auto space = value.find(' ');
    if (space == std::string_view::npos || space == 0)
        return false;
    std::string_view scheme = value.substr(0, space);
    std::string_view credentials = value.substr(space + 1);
    // A scheme followed by nothing but spaces is one part, not two.
    if (credentials.find_first_not_of(' ') == std::string_view::npos)
        return false;
    if (text::asciiLowercased(scheme) != "bearer")
        return false;
    std::lock_guard lock(sharedMutex_);
    return constantTimeEquals(trimSpacesAndTabs(credentials), token_);
}

void MCPRouter::setToken(std::string token)
{
    std::lock_guard lock(sharedMutex_);
    token_ = std::move(token);
}

void MCPRouter::clearSessions()
{
    std::lock_guard lock(sharedMutex_);
    sessions_.clear();
}

std::map<std::string, MCPRouter::Session, std::less<>> MCPRouter::sessions() const
{
    std::lock_guard lock(sharedMutex_);
    return sessions_;
}

std::optional<HTTPResponse> MCPRouter::handleToolListAnywhere(const HTTPRequest& request)
{
    if (!mainQueue_ || request.method != "POST" || request.body.find("tools/list") == std::string::npos)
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
    const AwayFromMain away;
    return handle(request);
}

bool MCPRouter::constantTimeEquals(std::string_view given, std::string_view expected)
{
    if (expected.empty())
        return false;
    unsigned difference = given.size() == expected.size() ? 0 : 1;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        unsigned char givenByte = i < given.size() ? static_cast<unsigned char>(given[i]) : 0;
        difference |= givenByte ^ static_cast<unsigned char>(expected[i]);
    }
    return difference == 0;
}

HTTPResponse MCPRouter::handlePost(const HTTPRequest& request)
{
    if (const std::string* type = header(request, "content-type");
        type && !text::asciiLowercased(*type).starts_with("application/json"))
        return plainRefusal(415, "Send JSON-RPC as application/json.");
    if (const std::string* accept = header(request, "accept")) {
        std::string accepted = text::asciiLowercased(*accept);
        if (accepted.find("application/json") == std::string::npos
            && accepted.find("application/*") == std::string::npos
            && accepted.find("*/*") == std::string::npos)
            return plainRefusal(406, "This server answers with application/json.");
    }

    JSONValue body;
    std::string_view text = text::trimWhitespaceAndNewlines(request.body);
    try {
        if (text.empty())
            throw JSONValue::ParseError("empty");
        body = JSONValue::parse(text);
    } catch (const JSONValue::ParseError&) {
        return errorResponse(400, parseError, "The request body is not valid JSON.");
    }
    if (body.arrayValue())
        return errorResponse(
            400, invalidRequest, "JSON-RPC batches are not supported; send one message per POST.");
    const JSONValue::Object* object = body.objectValue();
    if (!object)
        return errorResponse(400, invalidRequest, "The request body must be a JSON object.");
    const JSONValue* version = body.find("jsonrpc");
    if (!version || !version->stringValue() || *version->stringValue() != "2.0")
        return errorResponse(400, invalidRequest, "Not a JSON-RPC 2.0 message.");

    const JSONValue* method = body.find("method");
    if (!method || !method->stringValue()) {
        if (body.find("result") || body.find("error"))
            return HTTPResponse {202, {}, {}};
        return errorResponse(400, invalidRequest, "The message has no method.");
    }
    const JSONValue* id = body.find("id");
    if (!id)
        return HTTPResponse {202, {}, {}};
    if (!id->stringValue() && !id->intValue())
        return errorResponse(400, invalidRequest, "The request ID must be a string or an integer.");

    Message message {*id, *method->stringValue(), {}};
    if (auto params = body.objectValue()->find("params");
        params != body.objectValue()->end() && !params->second.isNull()) {
        JSONValue::Object* given = params->second.objectValue();
        if (!given)
            return errorResponse(400, invalidParams, "params must be an object.", std::nullopt, id);
        // Taken rather than copied: the arguments of a tool can be large.
        message.params = std::move(*given);
    }
    return route(request, message);
}

HTTPResponse MCPRouter::route(const HTTPRequest& request, const Message& message)
{
    if (message.method == "initialize")
        return handleInitialize(message);

    static const JSONValue::Object noMeta;
    const JSONValue::Object* meta = &noMeta;
    if (auto found = message.params.find("_meta");
        found != message.params.end() && found->second.objectValue())
        meta = found->second.objectValue();
    if (meta->contains("io.modelcontextprotocol/protocolVersion") || message.method == "server/discover")
        return handlePerRequest(request, message, *meta);
    if (header(request, "mcp-session-id"))
        return handleSessionRequest(request, message);

    const std::string* version = header(request, "mcp-protocol-version");
    if (version
        && std::find(perRequestVersions.begin(), perRequestVersions.end(), *version)
            != perRequestVersions.end())
        return handlePerRequest(request, message, *meta);

    JSONValue::Array supported(supportedVersions.begin(), supportedVersions.end());
    return errorResponse(400, invalidRequest,
        "No protocol version. Send io.modelcontextprotocol/protocolVersion in params._meta (2026-07-28), or "
        "call initialize first (2025-11-25, 2025-06-18, 2025-03-26, 2024-11-05).",
        JSONValue::Object {{"supported", std::move(supported)}}, &message.id);
}

HTTPResponse MCPRouter::resultResponse(const JSONValue& id, JSONValue result)
{
    // Built member by member: an initializer list would copy the result, which can be large.
    JSONValue::Object body;
    body.emplace("jsonrpc", "2.0");
    body.emplace("id", id);
    body.emplace("result", std::move(result));
    return HTTPResponse {
        200, {{"Content-Type", "application/json"}}, JSONValue(std::move(body)).compactText()};
}

HTTPResponse MCPRouter::resultTextResponse(const JSONValue& id, std::string_view resultText)
{
    // The members in the order compactText writes them: sorted by name.
    std::string body = R"({"id":)";
    std::string idText = id.compactText();
    body.reserve(body.size() + idText.size() + resultText.size() + 32);
    body += idText;
    body += R"(,"jsonrpc":"2.0","result":)";
    body += resultText;
    body += '}';
    return HTTPResponse {200, {{"Content-Type", "application/json"}}, std::move(body)};
}

HTTPResponse MCPRouter::errorResponse(
    int status, int code, std::string message, std::optional<JSONValue> data, const JSONValue* id)
{
    JSONValue::Object error {{"code", code}, {"message", std::move(message)}};
    if (data)
        error.emplace("data", std::move(*data));
    JSONValue::Object body {{"jsonrpc", "2.0"}, {"error", std::move(error)}};
    if (id)
        body.emplace("id", *id);
    return HTTPResponse {
        status, {{"Content-Type", "application/json"}}, JSONValue(std::move(body)).compactText()};
}

} // namespace vellory
