#pragma once

#include "assistant/AssistantAccount.h"
#include "assistant/AssistantCatalog.h"
#include "model/time/Instant.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace vellory::app {

// The sentences and numbers the assistant screens build from the service's values. Catalog
// numbers come from the network: every product here saturates instead of wrapping.

// count × price, at most the largest count (no balance reaches it); negative factors count as 0.
std::int64_t creditsTimes(std::int64_t count, std::int64_t price);

// A number of credits as every assistant screen shows it, grouped: "1 credit", "12,500 credits".
QString creditsText(std::int64_t count);

// How a model picker names a model with a multiplier of 2 or more: the inspector's "Pro  ·  ×2",
// the settings' "Pro (×2 credits)"; a multiplier of 1 shows the name alone.
enum class MultiplierStyle { mark, credits };
QString modelOptionTitle(const AssistantCatalog::Model& model, MultiplierStyle style);

// The account's plan as one line: "Studio plan · renews Mar 5, 2025"; empty without a plan.
QString planLine(const std::optional<AssistantAccount>& account);
// The date in the author's locale, medium length, without time ("Mar 5, 2025" in en_US).
QString mediumDateText(Instant instant);

} // namespace vellory::app
