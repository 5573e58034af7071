/*
 * Turns a failure of the assistant into the one sentence the author reads. Each named constructor
 * fills just the payload slots its kind uses, and the private constructor has messageOf build the
 * sentence from them for the base class. The wording is therefore fixed when the error is made,
 * while the kind and payload stay readable for code that must branch on them, as a picture batch
 * does when it decides whether to go on.
 */
#include "assistant/AssistantError.h"

#include "platform/text/DecimalText.h"

#include <utility>

namespace vellory {

namespace {

// The meaning of first and second depends on the kind: credits needed and balance for
// insufficientCredits, seconds to wait in first for rateLimited. The other kinds ignore both.
std::string messageOf(AssistantError::Kind kind, const std::optional<std::int64_t>& first,
    const std::optional<std::int64_t>& second, const std::string& text)
{
    using Kind = AssistantError::Kind;
    switch (kind) {
    case Kind::insufficientCredits:
        // The detailed sentence needs both numbers, so one alone falls back to the general
        // wording. With 1 needed and a balance of 0 it reads "This needs 1 credit and you have 0.
        // Add credits in Settings."
        if (!first || !second)
            return "You do not have enough credits for this. Add credits in Settings.";
        return "This needs " + creditsLabel(*first) + " and you have " + decimalText(*second)
            + ". Add credits in Settings.";
    case Kind::rateLimited:
        if (!first)
            return "The assistant is busy. Try again in a moment.";
        return "The assistant is busy. Try again in " + decimalText(*first) + " seconds.";
    case Kind::refused:
        // The stock sentence replaces an empty explanation in the message only; text() still
        // returns the empty string.
        return text.empty() ? "The assistant could not help with this text. No credits were used." : text;
    case Kind::unreachable:
        return "Could not reach the Vellory service. " + text;
    case Kind::server:
    case Kind::notApplicable:
        // Shown unchanged, so whoever raises these two kinds must pass a complete sentence fit for
        // the author.
        return text;
    case Kind::notConfigured:
        return "The Vellory assistant is not available in this build.";
    case Kind::signedOut:
        return "Sign in to your Vellory account in Settings to use the assistant.";
    case Kind::unauthorized:
        return "Your Vellory account key was not accepted. Sign in again in Settings.";
    case Kind::badResponse:
        return "The Vellory service sent an answer the app could not read. No changes were made.";
    case Kind::signInNotStarted:
        return "That sign-in link was not started from this computer, or has expired. Press Sign In to "
               "start again.";
    }
    return text;
}

} // namespace

// The base class is initialised before the members, so messageOf reads text while it is still
// whole; the move into text_ comes last.
AssistantError::AssistantError(
    Kind kind, std::optional<std::int64_t> first, std::optional<std::int64_t> second, std::string text)
    : Error(messageOf(kind, first, second, text))
    , kind_(kind)
    , first_(first)
    , second_(second)
    , text_(std::move(text))
{
}

AssistantError AssistantError::insufficientCredits(
    std::optional<std::int64_t> needed, std::optional<std::int64_t> balance)
{
    return AssistantError(Kind::insufficientCredits, needed, balance, {});
}

AssistantError AssistantError::rateLimited(std::optional<std::int64_t> seconds)
{
    return AssistantError(Kind::rateLimited, seconds, std::nullopt, {});
}

AssistantError AssistantError::refused(std::string explanation)
{
    return AssistantError(Kind::refused, std::nullopt, std::nullopt, std::move(explanation));
}

AssistantError AssistantError::unreachable(std::string description)
{
    return AssistantError(Kind::unreachable, std::nullopt, std::nullopt, std::move(description));
}

AssistantError AssistantError::server(std::string message)
{
    return AssistantError(Kind::server, std::nullopt, std::nullopt, std::move(message));
}

AssistantError AssistantError::notApplicable(std::string message)
{
    return AssistantError(Kind::notApplicable, std::nullopt, std::nullopt, std::move(message));
}

AssistantError AssistantError::notConfigured()
{
    return AssistantError(Kind::notConfigured, std::nullopt, std::nullopt, {});
}

AssistantError AssistantError::signedOut()
{
    return AssistantError(Kind::signedOut, std::nullopt, std::nullopt, {});
}

AssistantError AssistantError::unauthorized()
{
    return AssistantError(Kind::unauthorized, std::nullopt, std::nullopt, {});
}

AssistantError AssistantError::badResponse()
{
    return AssistantError(Kind::badResponse, std::nullopt, std::nullopt, {});
}

AssistantError AssistantError::signInNotStarted()
{
    return AssistantError(Kind::signInNotStarted, std::nullopt, std::nullopt, {});
}

std::string creditsLabel(std::int64_t count)
{
    return count == 1 ? "1 credit" : decimalText(count) + " credits";
}

} // namespace vellory
