#pragma once

#include "platform/tasks/Task.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vellory {

// One request of an HTTP client (the assistant's, the bridge's).
struct HTTPClientRequest {
    std::string method {};
    std::string url {};
    // Sent in this order; a transport adds none of its own beyond what HTTP/1.1 needs.
    std::vector<std::pair<std::string, std::string>> headers {};
    // None sends no body at all (and no Content-Type).
    std::optional<std::string> body {};
    // How long the connection may stay idle, connecting included, before the request times out.
    std::chrono::seconds timeout {60};
    // An answer whose body grows past this many bytes is abandoned as a bad server response.
    std::optional<std::size_t> maxBodySize {};

    bool operator==(const HTTPClientRequest&) const = default;
};

// The final answer to one request, whatever its status.
struct HTTPClientResponse {
    int status = 0;
    // Header fields as received, names as the server wrote them.
    std::vector<std::pair<std::string, std::string>> headers {};
    std::string body {};

    // The first field of that name, compared without regard to case as HTTP names are.
    std::optional<std::string> header(std::string_view name) const;

    bool operator==(const HTTPClientResponse&) const = default;
};

// Performs HTTP exchanges. Shared between its users and called from several tasks at once; an
// exchange resumes its task on the main queue and fails with HTTPFailure, or TaskCancelled when
// its task is cancelled.
class HTTPTransport {
public:
    virtual ~HTTPTransport() = default;
    virtual Task<HTTPClientResponse> send(HTTPClientRequest request) = 0;
};

} // namespace vellory
