#pragma once

#include "assistant/AssistantError.h"
#include "platform/http/HTTPTransport.h"
#include "platform/tasks/MainQueue.h"
#include "platform/tasks/Task.h"
#include "platform/http/URL.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellory {

struct AssistantCatalog;
struct AssistantAccount;

// The HTTP client of the hosted writing assistant: one request per endpoint under `baseURL`, JSON
// in and out, retries of the work requests after connection failures, and every failure turned
// into an AssistantError. It keeps nothing between calls: the account key comes with each call.
// A copyable value; copies share the transport. Each call is a Task that owns a copy of the client,
// so the client it was made from may go away while the call runs.
class AssistantAPI {
public:
    using Duration = MainQueue::Clock::duration;

    // The records of the requests (AssistantRequests.h) and of the answers (AssistantAnswers.h).
    struct Context;
    struct ActionRequest;
    struct SectionRequest;
    struct PictureRequest;
    struct Credits;
    struct ActionResponse;
    struct SectionResponse;
    struct PictureResponse;
    struct SignInResult;

    // 2 seconds, then 6: a retried request goes out at most three times.
    static const std::vector<Duration>& defaultRetryDelays();

    // Without a transport the client makes its own over libcurl.
    AssistantAPI(URL baseURL, std::string clientVersion, std::vector<Duration> retryDelays,
        std::shared_ptr<HTTPTransport> transport = nullptr);

    URL baseURL;
    std::string clientVersion;
    // The waits before the first, second, … repeat; as many repeats as entries.
    std::vector<Duration> retryDelays;

    const std::shared_ptr<HTTPTransport>& transport() const { return transport_; }

    Task<AssistantCatalog> catalog() const;
    Task<AssistantAccount> account(std::string key) const;
    Task<ActionResponse> action(ActionRequest request, std::string key) const;
    Task<SectionResponse> section(SectionRequest request, std::string key) const;
    Task<PictureResponse> picture(PictureRequest request, std::string key) const;
    Task<SignInResult> exchange(std::string code, std::string verifier) const;
    // A one-time link to the account's page: https on any host, or any scheme on the base
    // address's own host; anything else is badResponse.
    Task<URL> accountLink(std::string key) const;
    // Succeeds on any 2xx status, whatever the body.
    Task<void> signOut(std::string key) const;

    // Where a browser sign-in starts: the base address, then "signin", with the query items
    // "state" and "challenge" in that order. Sends nothing.
    URL signInURL(std::string_view state, std::string_view challenge) const;

    // The one request that every endpoint makes: the body of a 2xx answer, else the AssistantError of
    // the failure, or TaskCancelled. With `retry`, connection failures are sent again after each of
    // `retryDelays`.
    Task<std::string> send(std::string method, std::string path, std::optional<std::string> key,
        std::optional<std::string> body, std::chrono::seconds timeout, bool retry) const;

    // The error of an answer whose status is not 2xx, from its status, its body and its
    // "Retry-After" header. Never fails.
    static AssistantError mapError(
        int status, std::string_view body, std::optional<std::string_view> retryAfter);

private:
    HTTPClientRequest makeRequest(std::string method, std::string_view path,
        const std::optional<std::string>& key, std::optional<std::string> body,
        std::chrono::seconds timeout) const;

    std::shared_ptr<HTTPTransport> transport_;
};

} // namespace vellory
