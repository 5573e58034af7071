#pragma once

#include <map>
#include <string>
#include <string_view>

namespace vellory {

// One complete request as the parser hands it to the server: header names lower-cased, values
// trimmed, repeated fields joined, and the body already de-chunked.
struct HTTPRequest {
    std::string method;
    std::string target;
    std::string version;
    std::map<std::string, std::string> headers;
    std::string body;

    // The target without its query.
    std::string_view path() const;

    // Whether the connection must close once this request is answered.
    bool wantsClose() const;

    bool operator==(const HTTPRequest&) const = default;
};

} // namespace vellory
