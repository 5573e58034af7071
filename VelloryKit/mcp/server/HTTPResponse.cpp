/*
 * Turns a response's status, header map and body into HTTP/1.1 wire bytes, and builds plain-text
 * answers. serialized is head with the body appended, so both give the same head for the same
 * arguments. The Connection and Content-Length values come from the closing argument and the
 * body's size and are merged into the sorted header map while it is written out. Nothing is kept
 * between calls.
 */
#include "mcp/server/HTTPResponse.h"

#include "platform/text/DecimalText.h"

#include <charconv>

namespace vellory {

namespace {

// A value must never break the head into extra lines, whoever built it.
void appendOnOneLine(std::string& out, std::string_view value)
{
    // Each CR and each LF becomes one space, so "a\r\nb" goes out as "a", two spaces and "b".
    for (auto at = value.find_first_of("\r\n"); at != std::string_view::npos;
         at = value.find_first_of("\r\n")) {
        out += value.substr(0, at);
        out += ' ';
        value.remove_prefix(at + 1);
    }
    out += value;
}

} // namespace

std::string HTTPResponse::serialized(bool closing) const
{
    std::string out = head(closing);
    out += body;
    return out;
}

std::string HTTPResponse::head(bool closing) const
{
    char lengthDigits[24];
    // to_chars writes no terminator, so the view ends at the pointer it returns. The 24 characters
    // are enough for the 20 digits of the largest 64-bit size.
    const std::string_view length(
        lengthDigits, std::to_chars(lengthDigits, lengthDigits + sizeof lengthDigits, body.size()).ptr);
    // The fields every response carries, in byte order; they take the place of given ones of the
    // same name.
    const std::pair<std::string_view, std::string_view> own[]
        = {{"Connection", closing ? "close" : "keep-alive"}, {"Content-Length", length}};

    std::size_t size = 32;
    // The 4 stands for the colon, the space, the CR and the LF around each field. The sum only
    // sizes the reservation; a longer head would still be written whole.
    for (const auto& [name, value] : headers)
        size += name.size() + value.size() + 4;
    std::string out;
    out.reserve(size + 48);
    out += "HTTP/1.1 ";
    out += decimalText(status);
    out += ' ';
    out += reasonPhrase(status);
    out += "\r\n";
    auto field = [&out](std::string_view name, std::string_view value) {
        out += name;
        out += ": ";
        appendOnOneLine(out, value);
        out += "\r\n";
    };
    // std::map orders names by bytes, which is code-point order for UTF-8; the own fields are
    // merged into that order.
    const auto* next = std::begin(own);
    for (const auto& [name, value] : headers) {
        // With Allow and Content-Type given, Allow is written first, then Connection and
        // Content-Length, which both sort before Content-Type.
        while (next != std::end(own) && next->first < name) {
            field(next->first, next->second);
            ++next;
        }
        if (next != std::end(own) && next->first == name) {
            field(next->first, next->second);
            ++next;
            continue;
        }
        field(name, value);
    }
    for (; next != std::end(own); ++next)
        field(next->first, next->second);
    out += "\r\n";
    return out;
}

HTTPResponse HTTPResponse::text(
    int status, std::string_view message, std::map<std::string, std::string> headers)
{
    // Replaces a Content-Type the caller passed.
    headers["Content-Type"] = "text/plain; charset=utf-8";
    std::string body(message);
    body += '\n';
    return {status, std::move(headers), std::move(body)};
}

std::string_view HTTPResponse::reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 202:
        return "Accepted";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 406:
        return "Not Acceptable";
    case 408:
        return "Request Timeout";
    case 413:
        return "Content Too Large";
    case 415:
        return "Unsupported Media Type";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

} // namespace vellory
