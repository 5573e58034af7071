#include "assistant/AssistantAPI.h"
#include "model/file/JSONRecordError.h"
#include "model/file/RecordReader.h"
#include "platform/text/DecimalText.h"
#include "platform/text/Text.h"

#include <charconv>

// How an answer with a failure status becomes an AssistantError.
namespace vellory {

namespace {

// The "error" object the service may send with a failure status. A body that is no JSON, has no
// "error" or has a member of the wrong type has no details at all.
struct ErrorDetails {
    std::optional<std::string> code {};
    std::string message {};
    std::optional<std::int64_t> needed {};
    std::optional<std::int64_t> balance {};
};

ErrorDetails readErrorBody(std::string_view body)
{
    try {
        const auto value = JSONValue::parse(body);
        const RecordReader reader(value, KeyPath());
        const auto* errorValue = reader.find("error");
        if (!errorValue)
            return {};
        const RecordReader error(*errorValue, KeyPath(reader.path(), "error"));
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
    if (!value || value->empty())
        return std::nullopt;
    std::string_view digits = *value;
    bool negative = false;
    if (digits.front() == '+' || digits.front() == '-') {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    std::int64_t seconds = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), seconds);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    if (negative && seconds != 0)
        return std::nullopt;
    return seconds;
}

} // namespace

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
    if (code == "content_refused")
        return AssistantError::refused(details.message);
    if (!details.message.empty())
        return AssistantError::server(details.message);
    return AssistantError::server("The service answered with an error (" + decimalText(status) + ").");
}

} // namespace vellory
