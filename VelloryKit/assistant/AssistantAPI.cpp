/*
 * Talks to the assistant service over HTTP and turns its answers into records. A public method
 * passes an endpoint, an optional key and a JSON body through call() to send(), which builds the
 * request and hands it to sendWithRetries(). A 2xx body is then decoded, checked as a link or
 * dropped. Failures reach the caller as AssistantError, whether the service could not be reached,
 * answered with a failure status or sent something unreadable; cancellation stays TaskCancelled.
 * Only transport failures are retried, never an answer that arrived.
 */
#include "assistant/AssistantAPI.h"

#include "assistant/AssistantAccount.h"
#include "assistant/AssistantAnswers.h"
#include "assistant/AssistantCatalog.h"
#include "assistant/AssistantRequests.h"
#include "model/file/JSONRecordError.h"
#include "model/file/RecordReader.h"
#include "platform/http/CurlTransport.h"
#include "platform/http/HTTPFailure.h"
#include "platform/tasks/Delay.h"
#include "platform/text/DecimalText.h"
#include "platform/text/Text.h"

#include <charconv>
#include <functional>

namespace vellory {

using namespace std::chrono_literals;

namespace {

// Reads a 2xx body into its record; an answer that does not read is one the app cannot use.
template<class Record> Record decoded(const std::string& body, Record (*read)(const JSONValue&))
{
    // Empty text would parse as an empty object, which is no answer either.
    if (text::trimWhitespaceAndNewlines(body).empty())
        throw AssistantError::badResponse();
    // Text that is no JSON and JSON that is not the expected record end in the same error, so
    // callers need not tell them apart.
    try {
        return read(JSONValue::parse(body));
    } catch (const JSONValue::ParseError&) {
        throw AssistantError::badResponse();
    } catch (const JSONRecordError&) {
        throw AssistantError::badResponse();
    }
}

// The fixed facts of one service call, kept apart from the key and body that change with each use.
struct Endpoint {
    const char* method;
    const char* path;
    // Goes into the request, and a retry sends that same request again, so the limit belongs to
    // one attempt and not to the whole call.
    std::chrono::seconds timeout;
    // When false, the first transport failure is final, whatever retryDelays holds.
    bool retried;
};

constexpr Endpoint catalogEndpoint {"GET", "v1/catalog", 30s, false};
constexpr Endpoint accountEndpoint {"GET", "v1/account", 30s, false};
// The three endpoints that ask for an action, a section or a picture have the long limits and are
// retried; the others give up sooner and after one attempt.
constexpr Endpoint actionEndpoint {"POST", "v1/actions", 180s, true};
constexpr Endpoint sectionEndpoint {"POST", "v1/sections", 180s, true};
constexpr Endpoint pictureEndpoint {"POST", "v1/pictures", 420s, true};
constexpr Endpoint exchangeEndpoint {"POST", "v1/signin/exchange", 30s, false};
constexpr Endpoint accountLinkEndpoint {"POST", "v1/account/link", 15s, false};
constexpr Endpoint signOutEndpoint {"POST", "v1/signout", 15s, false};

Task<std::string> call(const AssistantAPI& api, const Endpoint& endpoint, std::optional<std::string> key,
    std::optional<std::string> body = std::nullopt)
{
    return api.send(
        endpoint.method, endpoint.path, std::move(key), std::move(body), endpoint.timeout, endpoint.retried);
}

// Takes the task by value, so the coroutine owns the request while it waits. The reader is a plain
// function pointer and cannot carry state of its own.
template<class Record> Task<Record> callAndDecode(Task<std::string> request, Record (*read)(const JSONValue&))
{
    const std::string body = co_await std::move(request);
    co_return decoded(body, read);
}

// Takes its own copy of baseURL, because the check runs after the answer has come, when the client
// may be gone.
Task<URL> checkedLink(Task<std::string> request, URL baseURL)
{
    const std::string body = co_await std::move(request);
    const auto link = decoded<std::string>(
        body, [](const JSONValue& value) { return RecordReader(value, KeyPath()).requiredString("url"); });
    const auto url = URL::parse(link);
    if (!url)
        throw AssistantError::badResponse();
    // Either condition is enough: https to whichever host, or the same host as baseURL. A plain
    // http link therefore passes only when it leads to the service's own host.
    if (url->scheme() == "https" || url->host() == baseURL.host())
        co_return *url;
    throw AssistantError::badResponse();
}

Task<void> ignoringBody(Task<std::string> request)
{
    // The wait still matters, as a failed request throws from here; only the body is dropped.
    co_await std::move(request);
}

// One exchange with its retries; owns a copy of the client.
Task<std::string> sendWithRetries(AssistantAPI api, HTTPClientRequest request, bool retry)
{
    // The attempt number is also the index of the wait after it. With waits of 2 and 6 seconds,
    // attempts 0 and 1 may be followed by another, and a failure of attempt 2 is final: three
    // requests at most.
    for (std::size_t attempt = 0;; ++attempt) {
        HTTPClientResponse response;
        // Kept for after the handler: a coroutine cannot wait inside one.
        std::optional<HTTPFailure> failure;
        try {
            // The request is passed without a move, since a retry needs it again.
            response = co_await api.transport()->send(request);
        } catch (const TaskCancelled&) {
            // Caught ahead of the general handler, so that a cancelled task is not reported as an
            // unreachable service.
            throw;
        } catch (const HTTPFailure& transportFailure) {
            failure = transportFailure;
        } catch (const std::exception& other) {
            // An exception of another type is wrapped, so the code below has one kind of failure
            // to judge.
            failure = HTTPFailure(HTTPFailure::Kind::other, other.what());
        }
        if (failure) {
            // A transport may report cancellation as a failure of its own; callers see the same
            // exception for both forms, and no retry follows.
            if (failure->kind() == HTTPFailure::Kind::cancelled)
                throw TaskCancelled();
            // A retry needs all three: an endpoint that allows it, a failure worth repeating and a
            // wait left in the list. An empty list turns retries off.
            if (retry && failure->isRetryable() && attempt < api.retryDelays.size()) {
                co_await delay(api.retryDelays[attempt]);
                continue;
            }
            throw AssistantError::unreachable(failure->description());
        }
        // Any other status, redirects included, goes to mapError() at once and is not retried.
        if (response.status >= 200 && response.status <= 299)
            co_return std::move(response.body);
        const auto retryAfter = response.header("Retry-After");
        throw AssistantAPI::mapError(response.status, response.body,
            retryAfter ? std::optional<std::string_view>(*retryAfter) : std::nullopt);
    }
}

} // namespace

// The number of entries is the number of retries, so these two allow three attempts. The list is
// built once and shared by reference.
const std::vector<AssistantAPI::Duration>& AssistantAPI::defaultRetryDelays()
{
    static const std::vector<Duration> delays {2s, 6s};
    return delays;
}

// Without a given transport the client makes its own. Copies of the client share it, which lets
// sendWithRetries() keep a copy while it runs.
AssistantAPI::AssistantAPI(URL baseURL, std::string clientVersion, std::vector<Duration> retryDelays,
    std::shared_ptr<HTTPTransport> transport)
    : baseURL(std::move(baseURL))
    , clientVersion(std::move(clientVersion))
    , retryDelays(std::move(retryDelays))
    , transport_(transport ? std::move(transport) : std::make_shared<CurlTransport>())
{
}

HTTPClientRequest AssistantAPI::makeRequest(std::string method, std::string_view path,
    const std::optional<std::string>& key, std::optional<std::string> body,
    std::chrono::seconds timeout) const
{
    HTTPClientRequest request {.method = std::move(method),
        .url = baseURL.appendingPath(path).text(),
        .headers = {{"Accept", "application/json"}, {"User-Agent", "Vellory/" + clientVersion + " (Linux)"}},
        .body = std::move(body),
        .timeout = timeout};
    // Calls without a key, such as catalog() and exchange(), carry no such header.
    if (key)
        request.headers.emplace_back("Authorization", "Bearer " + *key);
    // Asks request.body, because the parameter `body` was moved from above.
    if (request.body)
        request.headers.emplace_back("Content-Type", "application/json");
    return request;
}

Task<std::string> AssistantAPI::send(std::string method, std::string path, std::optional<std::string> key,
    std::optional<std::string> body, std::chrono::seconds timeout, bool retry) const
{
    // The request is built right away, and the client is copied into the coroutine, so the task
    // does not depend on this object staying alive.
    return sendWithRetries(*this, makeRequest(std::move(method), path, key, std::move(body), timeout), retry);
}

Task<AssistantCatalog> AssistantAPI::catalog() const
{
    return callAndDecode(call(*this, catalogEndpoint, std::nullopt), &AssistantCatalog::fromJSON);
}

Task<AssistantAccount> AssistantAPI::account(std::string key) const
{
    return callAndDecode(call(*this, accountEndpoint, std::move(key)), &AssistantAccount::fromJSON);
}

Task<AssistantAPI::ActionResponse> AssistantAPI::action(ActionRequest request, std::string key) const
{
    // The body is turned into text before the task is returned, so the task needs nothing more
    // from `request`.
    return callAndDecode(call(*this, actionEndpoint, std::move(key), request.toJSON().compactText()),
        &ActionResponse::fromJSON);
}

Task<AssistantAPI::SectionResponse> AssistantAPI::section(SectionRequest request, std::string key) const
{
    return callAndDecode(call(*this, sectionEndpoint, std::move(key), request.toJSON().compactText()),
        &SectionResponse::fromJSON);
}

Task<AssistantAPI::PictureResponse> AssistantAPI::picture(PictureRequest request, std::string key) const
{
    return callAndDecode(call(*this, pictureEndpoint, std::move(key), request.toJSON().compactText()),
        &PictureResponse::fromJSON);
}

Task<AssistantAPI::SignInResult> AssistantAPI::exchange(std::string code, std::string verifier) const
{
    // The exchange goes out without a key; the code and the verifier in the body stand in its
    // place.
    const JSONValue body = JSONValue::Object {{"code", std::move(code)}, {"verifier", std::move(verifier)}};
    return callAndDecode(
        call(*this, exchangeEndpoint, std::nullopt, body.compactText()), &SignInResult::fromJSON);
}

Task<URL> AssistantAPI::accountLink(std::string key) const
{
    // baseURL goes along because the answer's link is compared with its host.
    return checkedLink(call(*this, accountLinkEndpoint, std::move(key)), baseURL);
}

Task<void> AssistantAPI::signOut(std::string key) const
{
    return ignoringBody(call(*this, signOutEndpoint, std::move(key)));
}

// Only builds the address, with both values as query items; nothing is sent.
URL AssistantAPI::signInURL(std::string_view state, std::string_view challenge) const
{
    return baseURL.appendingPath("signin").withQuery(
        {{"state", std::string(state)}, {"challenge", std::string(challenge)}});
}

// How an answer with a failure status becomes an AssistantError.
namespace {

// The "error" object the service may send with a failure status. A body that is no JSON, has no
// "error" or has a member of the wrong type has no details at all.
struct ErrorDetails {
    // Stays empty when the service gives no code, and an empty optional equals none of the codes
    // in mapError(), so the status decides.
    std::optional<std::string> code {};
    std::string message {};
    std::optional<std::int64_t> needed {};
    std::optional<std::int64_t> balance {};
};

// Reads all details or none. If "needed" is text instead of a number, the code is lost as well,
// and a status of 402 still gives insufficient credits, but without the counts.
ErrorDetails readErrorBody(std::string_view body)
{
    try {
        const auto value = JSONValue::parse(body);
        const RecordReader reader(value, KeyPath());
        const auto* errorValue = reader.find("error");
        if (!errorValue)
            return {};
        const RecordReader error(*errorValue, KeyPath(reader.path(), "error"));
        // Trimmed so that a message of blanks counts as empty and mapError() falls back to its own
        // sentence.
        ErrorDetails details {.code = error.optionalString("code"),
            .message = std::string(text::trimWhitespaceAndNewlines(error.string("message")))};
        if (const auto* credits = error.find("credits")) {
            const RecordReader counts(*credits, KeyPath(error.path(), "credits"));
            details.needed = counts.optionalInteger("needed");
            details.balance = counts.optionalInteger("balance");
        }
        return details;
    } catch (const JSONValue::ParseError&) {
        return {};
    } catch (const JSONRecordError&) {
        return {};
    }
}

// Whole seconds: an optional sign and ASCII digits, nothing else, within a signed 64-bit number.
// A negative wait means nothing to the author, so it gives no seconds either.
std::optional<std::int64_t> retryAfterSeconds(std::optional<std::string_view> value)
{
    // Reads "120" and "+120" as 120 and "-0" as 0; "-5", "1.5" and a date give nothing.
    if (!value || value->empty())
        return std::nullopt;
    std::string_view digits = *value;
    bool negative = false;
    if (digits.front() == '+' || digits.front() == '-') {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // Checked before from_chars(), which accepts a minus sign itself and would let "+-5" through.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    std::int64_t seconds = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), seconds);
    // Digits alone can still be too large for 64 bits, which from_chars() reports as an error.
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    if (negative && seconds != 0)
        return std::nullopt;
    return seconds;
}

} // namespace

// The first match wins, and most steps accept either the code or the status. A status of 403 with
// the code "rate_limited" is therefore unauthorized, and the wait is read only for a rate limit.
AssistantError AssistantAPI::mapError(
    int status, std::string_view body, std::optional<std::string_view> retryAfter)
{
    const auto details = readErrorBody(body);
    const auto& code = details.code;
    if (code == "unauthorized" || status == 401 || status == 403)
        return AssistantError::unauthorized();
    if (code == "insufficient_credits" || status == 402)
        return AssistantError::insufficientCredits(details.needed, details.balance);
    if (code == "rate_limited" || status == 429)
        return AssistantError::rateLimited(retryAfterSeconds(retryAfter));
    // Known by its code alone; this step looks at no status.
    if (code == "content_refused")
        return AssistantError::refused(details.message);
    // Whatever is left shows the service's own message if it sent one, else a sentence with the
    // status, such as 503.
    if (!details.message.empty())
        return AssistantError::server(details.message);
    return AssistantError::server("The service answered with an error (" + decimalText(status) + ").");
}

} // namespace vellory
