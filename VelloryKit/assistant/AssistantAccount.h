#pragma once

#include "model/time/Instant.h"
#include "platform/json/JSONValue.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vellory {

// What the hosted assistant says about the signed-in author. Read leniently: only a missing or
// mistyped "credits" (or a mistyped "email") spoils the account; anything wrong inside "plan" only
// costs the plan.
struct AssistantAccount {
    struct Plan {
        std::string id {};
        std::string name = "Plan";
        // As the service names it: "active", "past_due", …
        std::string status = "active";
        std::int64_t creditsPerPeriod = 0;
        std::optional<Instant> renewsAt {};
        bool cancelAtPeriodEnd = false;

        bool operator==(const Plan&) const = default;
    };

    std::string email {};
    std::int64_t credits = 0;
    std::optional<Plan> plan {};

    JSONValue toJSON() const;
    // Throws JSONRecordError when the account cannot be read.
    static AssistantAccount fromJSON(const JSONValue& value);

    bool operator==(const AssistantAccount&) const = default;
};

} // namespace vellory
