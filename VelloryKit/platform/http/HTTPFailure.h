#pragma once

#include <exception>
#include <string>

namespace vellory {

// Why an HTTP exchange produced no answer, in the kinds its callers tell apart: the assistant retries
// the retryable ones, the bridge words each its own way. The description is the HTTP library's own
// text; it never holds a header of the request.
class HTTPFailure : public std::exception {
public:
    enum class Kind {
        // The exchange was stopped from our side.
        cancelled,
        // The host could not be resolved or connected to.
        cannotConnect,
        // The connection broke, or closed before an answer came.
        connectionLost,
        timedOut,
        // What came back was no HTTP answer.
        badServerResponse,
        other,
    };

    HTTPFailure(Kind kind, std::string description);

    Kind kind() const { return kind_; }
    const std::string& description() const { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }

    // Sending the same request again may succeed: it never reached the server, or its connection broke.
    bool isRetryable() const { return kind_ == Kind::cannotConnect || kind_ == Kind::connectionLost; }

    // The one table from libcurl's result codes (CURLcode) to these kinds.
    static Kind kindOfCurlCode(int code);

private:
    Kind kind_;
    std::string description_;
};

} // namespace vellory
