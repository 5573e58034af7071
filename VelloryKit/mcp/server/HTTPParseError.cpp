/*
 * Builds the error for an unreadable request through one factory per kind, then turns that kind
 * into a status code and the message into the answer's body.
 */
#include "mcp/server/HTTPParseError.h"

namespace vellory {

HTTPParseError::HTTPParseError(Kind kind, std::string detail, std::string message)
    : Error(std::move(message))
    , kind_(kind)
    , detail_(std::move(detail))
{
}

HTTPParseError HTTPParseError::malformed(std::string detail)
{
    // Copied into the message before detail is moved from; the other order could leave the text
    // after the colon empty.
    std::string message = "Malformed request: " + detail;
    return {Kind::malformed, std::move(detail), std::move(message)};
}

HTTPParseError HTTPParseError::unsupported(std::string detail)
{
    std::string message = detail;
    return {Kind::unsupported, std::move(detail), std::move(message)};
}

HTTPParseError HTTPParseError::headersTooLarge()
{
    return {Kind::headersTooLarge, {}, "Request headers are too large."};
}

HTTPParseError HTTPParseError::bodyTooLarge()
{
    return {Kind::bodyTooLarge, {}, "Request body is too large."};
}

int HTTPParseError::status() const
{
    switch (kind_) {
    case Kind::malformed:
        return 400;
    case Kind::unsupported:
        return 501;
    case Kind::headersTooLarge:
        return 431;
    case Kind::bodyTooLarge:
        return 413;
    }
    // Reached only if kind_ holds a value outside the enum, which then counts as malformed.
    return 400;
}

HTTPResponse HTTPParseError::response() const
{
    return HTTPResponse::text(status(), message());
}

} // namespace vellory
