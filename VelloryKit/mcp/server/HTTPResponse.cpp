#include "mcp/server/HTTPResponse.h"

#include <charconv>

namespace vellory {

namespace {

std::string decimal(long long value)
{
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::string(digits, end);
}

// A value must never break the head into extra lines, whoever built it.
void appendOnOneLine(std::string& out, std::string_view value)
{
    for (char c : value)
        out += (c == '\r' || c == '\n') ? ' ' : c;
}

} // namespace

std::string HTTPResponse::serialized(bool closing) const
{
    auto fields = headers;
    fields["Content-Length"] = decimal(static_cast<long long>(body.size()));
    fields["Connection"] = closing ? "close" : "keep-alive";

    std::string out = "HTTP/1.1 ";
    out += decimal(status);
    out += ' ';
    out += reasonPhrase(status);
    out += "\r\n";
    // std::map orders names by bytes, which is code-point order for UTF-8.
    for (const auto& [name, value] : fields) {
        out += name;
        out += ": ";
        appendOnOneLine(out, value);
        out += "\r\n";
    }
    out += "\r\n";
    out += body;
    return out;
}

HTTPResponse HTTPResponse::text(
    int status, std::string_view message, std::map<std::string, std::string> headers)
{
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
