/*
 * Checks how an account is read from JSON and written back. The rules grow milder inwards: a fault
 * in the account's own fields rejects the whole record, a fault inside the plan loses only the
 * plan, and an unreadable renewal date loses only the date. The helpers parse short texts so that
 * each test can show just the part it is about.
 */
#include "assistant/AssistantAccount.h"
#include "model/file/JSONRecordError.h"

#include <gtest/gtest.h>

using namespace vellory;
using Account = AssistantAccount;

namespace {

Account read(const std::string& json)
{
    return Account::fromJSON(JSONValue::parse(json));
}

// Wraps the plan in an account that is otherwise valid. An empty result therefore means that the
// plan was dropped while the account still read, since a rejected account would throw.
std::optional<Account::Plan> planOf(const std::string& planJSON)
{
    return read(R"({"credits": 1, "plan": )" + planJSON + "}").plan;
}

} // namespace

// Null counts as absent for the email and the plan, but not for the credits. An email of the wrong
// type is an error, not an absent one.
TEST(AssistantAccount, anAccountNeedsOnlyItsCredits)
{
    EXPECT_EQ(read(R"({"credits": 40})"), (Account {.email = "", .credits = 40, .plan = std::nullopt}));
    EXPECT_EQ(
        read(R"({"credits": 40, "email": null, "plan": null})"), (Account {.email = "", .credits = 40}));
    for (const char* broken : {R"({})", R"({"credits": "40"})", R"({"credits": 4.5})",
             R"({"credits": 1, "email": 5})", R"({"credits": null})"})
        EXPECT_THROW(read(broken), JSONRecordError) << broken;
}

// An empty plan is still a plan, filled with defaults such as the name "Plan" and the status
// "active". A negative number of credits is raised to 0, while a number given as text drops the
// plan.
TEST(AssistantAccount, aPlanReadsLenientlyAndAnythingWrongInsideCostsOnlyThePlan)
{
    EXPECT_EQ(planOf("{}"),
        (Account::Plan {.id = "",
            .name = "Plan",
            .status = "active",
            .creditsPerPeriod = 0,
            .renewsAt = std::nullopt,
            .cancelAtPeriodEnd = false}));
    EXPECT_EQ(planOf(R"({"credits_per_period": -5})")->creditsPerPeriod, 0);
    EXPECT_EQ(planOf(R"({"credits_per_period": 300})")->creditsPerPeriod, 300);
    for (const char* broken : {R"({"cancel_at_period_end": "yes"})", R"({"id": 3})", R"({"name": false})",
             R"({"status": []})", R"({"credits_per_period": "300"})", R"("monthly")"})
        EXPECT_FALSE(planOf(broken)) << broken;
}

TEST(AssistantAccount, theRenewalDateReadsWithOrWithoutFractionAndWithAnOffset)
{
    // Dereferences the plan unchecked, which relies on a bad date never costing the plan.
    const auto at
        = [](const char* text) { return planOf(std::string(R"({"renews_at": ")") + text + "\"}")->renewsAt; };
    EXPECT_EQ(at("2026-03-01T09:30:00Z"), instantFromSeconds(1772357400));
    EXPECT_EQ(at("2026-03-01T09:30:00.250Z"), instantFromSeconds(1772357400.25));
    // 11:30 at two hours ahead is 09:30 UTC, and 04:00 at five and a half hours behind is 09:30 as
    // well, so both give the same instant but for the half second.
    EXPECT_EQ(at("2026-03-01T11:30:00+02:00"), instantFromSeconds(1772357400));
    EXPECT_EQ(at("2026-03-01T04:00:00.5-05:30"), instantFromSeconds(1772357400.5));
    // A date needs a time and an offset, the offset needs its colon and fewer than 24 hours, and
    // the month must exist.
    for (const char* notADate : {"soon", "2026-03-01", "2026-03-01T09:30:00", "2026-03-01T09:30:00+0200",
             "2026-03-01T09:30:00+24:00", "2026-13-01T09:30:00Z"})
        EXPECT_FALSE(at(notADate)) << notADate;
    const auto kept = planOf(R"({"renews_at": "next week", "name": "Pro", "credits_per_period": 100})");
    EXPECT_EQ(kept, (Account::Plan {.name = "Pro", .creditsPerPeriod = 100}));
    EXPECT_FALSE(planOf(R"({"renews_at": 1772357400})")->renewsAt);
}

TEST(AssistantAccount, writingKeepsEveryFieldAndTheRenewalToTheMillisecond)
{
    const Account account {.email = "ann@example.com",
        .credits = 12,
        .plan = Account::Plan {.id = "pro_monthly",
            .name = "Pro",
            .status = "past_due",
            .creditsPerPeriod = 500,
            .renewsAt = instantFromSeconds(1772357400.123),
            .cancelAtPeriodEnd = true}};
    const auto json = account.toJSON();
    // The text is compared exactly, which pins the alphabetical order of the keys and the three
    // decimals of the date.
    EXPECT_EQ(json.compactText(),
        R"({"credits":12,"email":"ann@example.com","plan":{"cancel_at_period_end":true,"credits_per_period":500,)"
        R"("id":"pro_monthly","name":"Pro","renews_at":"2026-03-01T09:30:00.123Z","status":"past_due"}})");
    EXPECT_EQ(Account::fromJSON(JSONValue::parse(json.compactText())), account);
    EXPECT_EQ(Account::fromJSON((Account {.credits = 3}).toJSON()), (Account {.credits = 3}));
}
