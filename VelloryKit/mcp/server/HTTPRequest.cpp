#include "mcp/server/HTTPRequest.h"

#include "mcp/server/internal/HTTPText.h"

namespace vellory {

std::string_view HTTPRequest::path() const
{
    std::string_view whole = target;
    return whole.substr(0, whole.find('?'));
}

bool HTTPRequest::wantsClose() const
{
    auto field = headers.find("connection");
    std::string connection = field == headers.end() ? std::string() : http::lowercased(field->second);
    // Substring tests on purpose: "keep-alive, close" closes, as does any token list naming close.
    if (connection.find("close") != std::string::npos)
        return true;
    if (version == "HTTP/1.0")
        return connection.find("keep-alive") == std::string::npos;
    return false;
}

} // namespace vellory
