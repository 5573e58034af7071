#pragma once

#include "platform/Error.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vellory {

// Every failure of the hosted writing assistant, as the author sees it: one kind with its payload,
// and one sentence. A cancelled task is never one of these (it ends with TaskCancelled).
class AssistantError : public Error {
public:
    enum class Kind {
        insufficientCredits,
        rateLimited,
        refused,
        unreachable,
        server,
        notApplicable,
        notConfigured,
        signedOut,
        unauthorized,
        badResponse,
        signInNotStarted,
    };

    static AssistantError insufficientCredits(
        std::optional<std::int64_t> needed, std::optional<std::int64_t> balance);
    static AssistantError rateLimited(std::optional<std::int64_t> seconds);
    // The service's explanation, possibly empty.
    static AssistantError refused(std::string explanation);
    // The HTTP library's description of the transport failure.
    static AssistantError unreachable(std::string description);
    // The message to show.
    static AssistantError server(std::string message);
    static AssistantError notApplicable(std::string message);
    static AssistantError notConfigured();
    static AssistantError signedOut();
    static AssistantError unauthorized();
    static AssistantError badResponse();
    static AssistantError signInNotStarted();

    Kind kind() const { return kind_; }
    // Of insufficientCredits.
    std::optional<std::int64_t> needed() const { return ifKind(Kind::insufficientCredits, first_); }
    std::optional<std::int64_t> balance() const { return ifKind(Kind::insufficientCredits, second_); }
    // Of rateLimited.
    std::optional<std::int64_t> seconds() const { return ifKind(Kind::rateLimited, first_); }
    // Of refused, unreachable, server and notApplicable.
    const std::string& text() const { return text_; }

    bool operator==(const AssistantError& other) const
    {
        return kind_ == other.kind_ && first_ == other.first_ && second_ == other.second_
            && text_ == other.text_;
    }

private:
    AssistantError(
        Kind kind, std::optional<std::int64_t> first, std::optional<std::int64_t> second, std::string text);

    std::optional<std::int64_t> ifKind(Kind kind, std::optional<std::int64_t> value) const
    {
        return kind_ == kind ? value : std::nullopt;
    }

    Kind kind_;
    // The counts of the kinds that carry any: needed and balance, or the seconds to wait.
    std::optional<std::int64_t> first_;
    std::optional<std::int64_t> second_;
    std::string text_;
};

// "1 credit" for exactly one, else the count and " credits" ("0 credits", "5 credits").
std::string creditsLabel(std::int64_t count);

} // namespace vellory
