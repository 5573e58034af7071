#pragma once

#include "model/time/Instant.h"

namespace vellory::testing {

// Fixed moments the export tests write into their files, so that the files come out the same.
inline constexpr Instant march5 = instantFromSeconds(1'709'644'455); // 2024-03-05T13:14:15Z
inline constexpr Instant stamp = instantFromSeconds(1'700'000'000); // 2023-11-14T22:13:20Z

} // namespace vellory::testing
