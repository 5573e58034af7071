#pragma once

#include <map>
#include <string>
#include <string_view>

namespace vellory {

// A response as the server hands it back to a connection; header names are written as given.
struct HTTPResponse {
    int status = 200;
    std::map<std::string, std::string> headers;
    std::string body;

    // The wire bytes. Content-Length is always the body's size; Connection says whether the
    // connection closes after this response.
    std::string serialized(bool closing) const;
    // The status line and the fields with the empty line after them: the wire bytes before the
    // body, which a connection sends beside the body without copying it.
    std::string head(bool closing) const;

    // A plain-text response: the message and a line feed, as UTF-8 text.
    static HTTPResponse text(
        int status, std::string_view message, std::map<std::string, std::string> headers = {});

    static std::string_view reasonPhrase(int status);

    bool operator==(const HTTPResponse&) const = default;
};

} // namespace vellory
