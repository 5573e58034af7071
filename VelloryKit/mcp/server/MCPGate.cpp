/*
 * Decides from the headers and path alone whether a request may go on. refusal checks host,
 * origin, path and token in that order and returns the answer of the first check that fails, so a
 * foreign origin gets 403 whatever token it carries. The token is the only state that changes;
 * setToken and isAuthorized both lock the mutex, so it can be replaced while other threads check
 * requests.
 */
#include "mcp/server/MCPGate.h"

#include "mcp/server/internal/RouterHelpers.h"
#include "platform/http/URL.h"
#include "platform/text/Text.h"

#include <utility>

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

} // namespace

MCPGate::MCPGate(std::string token)
    : token_(std::move(token))
{
}

std::optional<HTTPResponse> MCPGate::refusal(const HTTPRequest& request) const
{
    const std::string* host = header(request, "host");
    if (!host || !isLoopbackHost(*host))
        return HTTPResponse::text(403, "This server only answers on localhost.");
    // A missing Origin passes, since clients other than browsers commonly send none; a missing
    // Host was refused above.
    if (const std::string* origin = header(request, "origin"); origin && !isLoopbackOrigin(*origin))
        return HTTPResponse::text(403, "Requests from this origin are not allowed.");
    if (request.path() != "/mcp")
        return HTTPResponse::text(404, "Not found. The MCP endpoint is /mcp.");
    if (!isAuthorized(request))
        return HTTPResponse::text(401,
            "Missing or wrong bearer token. Copy the current one from Vellory > Settings.",
            {{"WWW-Authenticate", "Bearer realm=\"Vellory\""}});
    return std::nullopt;
}

void MCPGate::setToken(std::string token)
{
    std::lock_guard lock(mutex_);
    token_ = std::move(token);
}

bool MCPGate::isAuthorized(const HTTPRequest& request) const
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
    // Held through the comparison, because token_ is read in place and setToken could replace it
    // meanwhile.
    std::lock_guard lock(mutex_);
    return constantTimeEquals(trimSpacesAndTabs(credentials), token_);
}

bool MCPGate::isLoopbackHost(std::string_view hostHeader)
{
    if (hostHeader.empty())
        return false;
    std::string host = text::asciiLowercased(hostHeader);
    // Drops the port: "[::1]:8080" becomes "[::1]" and "localhost:8080" becomes "localhost". An
    // IPv6 address needs its brackets here, as a bare "::1" would be cut at its last colon.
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

bool MCPGate::isLoopbackOrigin(std::string_view originHeader)
{
    auto url = URL::parse(originHeader);
    if (!url || (url->scheme() != "http" && url->scheme() != "https"))
        return false;
    auto host = url->host();
    return host && isLoopbackName(text::asciiLowercased(*host));
}

bool MCPGate::constantTimeEquals(std::string_view given, std::string_view expected)
{
    if (expected.empty())
        return false;
    // A wrong length is recorded instead of returned at once, so the loop runs in full. For "abcd"
    // against "abc" every compared byte matches and only this 1 makes the result false; a shorter
    // text is filled up with zero bytes.
    unsigned difference = given.size() == expected.size() ? 0 : 1;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        unsigned char givenByte = i < given.size() ? static_cast<unsigned char>(given[i]) : 0;
        difference |= givenByte ^ static_cast<unsigned char>(expected[i]);
    }
    return difference == 0;
}

} // namespace vellory
