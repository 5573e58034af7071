/*
 * Converts the account record to and from JSON. Reading works in two tiers: the outer record lets
 * its errors reach the caller, while readPlan catches its own and yields no plan. Writing leaves
 * out an absent plan or renewal date, which reading takes as absent again.
 */
#include "assistant/AssistantAccount.h"

#include "model/file/JSONRecordError.h"
#include "model/file/RecordReader.h"

#include <algorithm>

namespace vellory {

namespace {

std::optional<AssistantAccount::Plan> readPlan(const JSONValue& value, const KeyPath& path)
{
    try {
        const RecordReader reader(value, path);
        // Looked up by hand, not through a typed getter, so a "renews_at" that is no string leaves
        // the date empty and the rest of the plan intact.
        const auto* renewal = reader.find("renews_at");
        const auto* renewalText = renewal ? renewal->stringValue() : nullptr;
        // A negative allowance is raised to zero: -5 reads as 0.
        return AssistantAccount::Plan {.id = reader.string("id"),
            .name = reader.string("name", "Plan"),
            .status = reader.string("status", "active"),
            .creditsPerPeriod = std::max<std::int64_t>(0, reader.integer("credits_per_period", 0)),
            .renewsAt = renewalText ? parseISOInstant(*renewalText, ZoneForms::utcOrOffset) : std::nullopt,
            .cancelAtPeriodEnd = reader.boolean("cancel_at_period_end")};
    } catch (const JSONRecordError&) {
        // One mistyped member, such as a number for "name", drops the whole plan, not just that
        // member.
        return std::nullopt;
    }
}

} // namespace

JSONValue AssistantAccount::toJSON() const
{
    JSONValue::Object object {{"credits", credits}, {"email", email}};
    if (plan) {
        JSONValue::Object planObject {{"cancel_at_period_end", plan->cancelAtPeriodEnd},
            {"credits_per_period", plan->creditsPerPeriod}, {"id", plan->id}, {"name", plan->name},
            {"status", plan->status}};
        if (plan->renewsAt) {
            if (auto text = isoText(*plan->renewsAt))
                planObject.emplace("renews_at", std::move(*text));
        }
        object.emplace("plan", std::move(planObject));
    }
    return object;
}

AssistantAccount AssistantAccount::fromJSON(const JSONValue& value)
{
    const RecordReader reader(value, KeyPath());
    std::optional<Plan> plan;
    if (const auto* planValue = reader.find("plan"))
        plan = readPlan(*planValue, KeyPath(reader.path(), "plan"));
    // The balance is not clamped as the plan's allowance is, so a negative one stays negative.
    return {.email = reader.string("email"),
        .credits = reader.requiredInteger("credits"),
        .plan = std::move(plan)};
}

} // namespace vellory
