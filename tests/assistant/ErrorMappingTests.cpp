/*
 * Checks how an HTTP status, an error body and a retry-after value become one AssistantError, and
 * what text that error shows. Tables of cases go through AssistantAPI::mapError, and each result
 * is compared as a value and, where the table gives wording, as a message. Errors that need no
 * HTTP answer are built directly and compared by their text. The cases share no state, so their
 * order does not matter, but a row that pairs a status with a conflicting code is there to pin
 * which of the two wins.
 */
#include "assistant/AssistantAPI.h"

#include <gtest/gtest.h>

using namespace vellory;

namespace {

// Joins its parts as plain text without escaping, so a code or message must already be valid
// inside a JSON string: the \\n in a case below reaches the parser as an escape and becomes a
// newline only there. A null argument leaves its member out, so three nulls would give
// {"error":{}}.
std::string errorBody(const char* code, const char* message = nullptr, const char* credits = nullptr)
{
    std::string body = R"({"error":{)";
    bool first = true;
    // The comma goes before each member but the first. A stray one would make the body unreadable
    // as JSON, and the case would then test the path for bodies without details.
    auto add = [&](const std::string& member) {
        body += (first ? "" : ",") + member;
        first = false;
    };
    if (code)
        add(std::string(R"("code":")") + code + "\"");
    if (message)
        add(std::string(R"("message":")") + message + "\"");
    // Credits go in without quotes because callers pass a whole JSON object.
    if (credits)
        add(std::string(R"("credits":)") + credits);
    return body + "}}";
}

} // namespace

TEST(AssistantErrorMapping, statusAndCodeDecideInTheirOrderAndEachMessageReadsExactly)
{
    struct Case {
        int status;
        std::string body;
        std::optional<std::string_view> retryAfter;
        AssistantError expected;
        std::string message;
    };
    // 403 with insufficient_credits is still unauthorized, 402 with rate_limited is still a lack
    // of credits, and 429 with content_refused is still a rate limit, so these statuses win over
    // the code. Elsewhere the code decides, as 400 with unauthorized shows, and without a known
    // code the result is a server error. Codes match by exact case: "Unauthorized" with 418 ends
    // as a server error.
    const Case cases[] = {
        {401, "", std::nullopt, AssistantError::unauthorized(),
            "Your Vellory account key was not accepted. Sign in again in Settings."},
        {403, errorBody("insufficient_credits"), std::nullopt, AssistantError::unauthorized(), ""},
        {400, errorBody("unauthorized"), std::nullopt, AssistantError::unauthorized(), ""},
        {402, errorBody("insufficient_credits", nullptr, R"({"needed":3,"balance":1})"), std::nullopt,
            AssistantError::insufficientCredits(3, 1),
            "This needs 3 credits and you have 1. Add credits in Settings."},
        {402, errorBody(nullptr, nullptr, R"({"needed":1,"balance":0})"), std::nullopt,
            AssistantError::insufficientCredits(1, 0),
            "This needs 1 credit and you have 0. Add credits in Settings."},
        {402, errorBody("insufficient_credits", nullptr, R"({"needed":3})"), std::nullopt,
            AssistantError::insufficientCredits(3, std::nullopt),
            "You do not have enough credits for this. Add credits in Settings."},
        {402, "<html>Payment Required</html>", std::nullopt,
            AssistantError::insufficientCredits(std::nullopt, std::nullopt), ""},
        {402, errorBody("rate_limited"), "30",
            AssistantError::insufficientCredits(std::nullopt, std::nullopt), ""},
        {429, errorBody("content_refused", "No."), "30", AssistantError::rateLimited(30),
            "The assistant is busy. Try again in 30 seconds."},
        {503, errorBody("rate_limited"), std::nullopt, AssistantError::rateLimited(std::nullopt),
            "The assistant is busy. Try again in a moment."},
        {422, errorBody("content_refused", "  Not this brief. \\n"), std::nullopt,
            AssistantError::refused("Not this brief."), "Not this brief."},
        {500, errorBody("content_refused"), std::nullopt, AssistantError::refused(""),
            "The assistant could not help with this text. No credits were used."},
        {503, errorBody(nullptr, " Down for maintenance. "), std::nullopt,
            AssistantError::server("Down for maintenance."), "Down for maintenance."},
        {503, errorBody(nullptr, "   "), std::nullopt,
            AssistantError::server("The service answered with an error (503)."),
            "The service answered with an error (503)."},
        {503, "", std::nullopt, AssistantError::server("The service answered with an error (503)."), ""},
        {418, errorBody("Unauthorized"), std::nullopt,
            AssistantError::server("The service answered with an error (418)."), ""},
        // A member of the wrong type leaves no details at all.
        {500, R"({"error":{"code":"content_refused","message":7}})", std::nullopt,
            AssistantError::server("The service answered with an error (500)."), ""},
        {402, R"({"error":{"credits":{"needed":"3","balance":1}}})", std::nullopt,
            AssistantError::insufficientCredits(std::nullopt, std::nullopt), ""},
        {300, "", std::nullopt, AssistantError::server("The service answered with an error (300)."), ""},
    };
    for (const auto& c : cases) {
        const auto error = AssistantAPI::mapError(c.status, c.body, c.retryAfter);
        // The expectation is not fatal, so one failing row does not hide the later ones; status
        // and body are printed to tell the rows apart.
        EXPECT_EQ(error, c.expected) << c.status << " " << c.body;
        // An empty message in a row means that only the error value is compared, not that the text
        // must be empty.
        if (!c.message.empty()) {
            EXPECT_EQ(error.message(), c.message) << c.status << " " << c.body;
        }
    }
}

TEST(AssistantErrorMapping, retryAfterReadsOnlyWholeSecondsThatFit)
{
    // A sign is accepted, but a negative value gives none, while "-0" is simply 0. Spaces, units,
    // fractions and the date form give none as well. The largest 64-bit value is still read; the
    // 25-digit one does not fit and gives none rather than a wrapped or clamped number.
    const std::pair<std::string_view, std::optional<std::int64_t>> cases[] = {
        {"30", 30},
        {"+7", 7},
        {"0", 0},
        {"-0", 0},
        {"-5", std::nullopt},
        {" 30", std::nullopt},
        {"30 ", std::nullopt},
        {"30s", std::nullopt},
        {"3.5", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"Wed, 21 Oct 2026 07:28:00 GMT", std::nullopt},
        {"9223372036854775807", 9223372036854775807},
        {"1234567890123456789012345", std::nullopt},
    };
    // The body is empty, so the status alone picks the rate limit and the header value alone picks
    // the seconds.
    for (const auto& [value, seconds] : cases)
        EXPECT_EQ(AssistantAPI::mapError(429, "", value), AssistantError::rateLimited(seconds)) << value;
    // A value that cannot be used reads the same as a missing one.
    EXPECT_EQ(
        AssistantAPI::mapError(429, "", "-5").message(), "The assistant is busy. Try again in a moment.");
    EXPECT_EQ(
        AssistantAPI::mapError(429, "", "1").message(), "The assistant is busy. Try again in 1 seconds.");
}

TEST(AssistantErrorMapping, theErrorsOfTheServiceItselfSayWhatToDo)
{
    const std::pair<AssistantError, std::string> cases[] = {
        {AssistantError::notConfigured(), "The Vellory assistant is not available in this build."},
        {AssistantError::signedOut(), "Sign in to your Vellory account in Settings to use the assistant."},
        {AssistantError::badResponse(),
            "The Vellory service sent an answer the app could not read. No changes were made."},
        {AssistantError::signInNotStarted(),
            "That sign-in link was not started from this computer, or has expired. Press Sign In to start "
            "again."},
        {AssistantError::notApplicable("The blocks were deleted before the review arrived."),
            "The blocks were deleted before the review arrived."},
        {AssistantError::unreachable("Could not connect to server"),
            "Could not reach the Vellory service. Could not connect to server"},
    };
    for (const auto& [error, message] : cases) {
        EXPECT_EQ(error.message(), message);
        EXPECT_STREQ(error.what(), message.c_str());
    }
    // Both carry the same text, so equality has to compare the kind of error too.
    EXPECT_NE(AssistantError::server("x"), AssistantError::notApplicable("x"));
    // The singular is for exactly 1; zero and negative amounts take the plural.
    EXPECT_EQ(creditsLabel(1), "1 credit");
    EXPECT_EQ(creditsLabel(0), "0 credits");
    EXPECT_EQ(creditsLabel(2), "2 credits");
    EXPECT_EQ(creditsLabel(-1), "-1 credits");
}
