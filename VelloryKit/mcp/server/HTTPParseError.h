#pragma once

#include "mcp/server/HTTPResponse.h"
#include "platform/Error.h"

#include <string>

namespace vellory {

// Why a request could not be read. Each kind maps to one status and one plain-text answer.
class HTTPParseError : public Error {
public:
    enum class Kind { malformed, unsupported, headersTooLarge, bodyTooLarge };

    static HTTPParseError malformed(std::string detail);
    static HTTPParseError unsupported(std::string detail);
    static HTTPParseError headersTooLarge();
    static HTTPParseError bodyTooLarge();

    Kind kind() const { return kind_; }
    // What was wrong, for malformed and unsupported requests; empty for the two limits.
    const std::string& detail() const { return detail_; }
    int status() const;
    // The answer the connection sends before it closes.
    HTTPResponse response() const;

    bool operator==(const HTTPParseError& other) const
    {
        return kind_ == other.kind_ && detail_ == other.detail_;
    }

private:
    HTTPParseError(Kind kind, std::string detail, std::string message);

    Kind kind_;
    std::string detail_;
};

} // namespace vellory
