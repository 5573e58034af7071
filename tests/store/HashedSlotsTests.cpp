#include "store/internal/HashedSlots.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>

namespace vellory {
namespace {

// Insertions, look-ups and removals against a std::map, over few hashes in a small table, so that
// runs of neighbouring values form, wrap past the table's end and are cut in the middle by removals:
// a value moved back wrongly is then found under the wrong hash, or not at all.
TEST(HashedSlots, agreesWithAMapThroughRandomInsertionsAndRemovals)
{
    // High hash bits only, low bits only, and 0 (kept as 1, so the two are one key).
    const std::uint64_t spreads[] = {1ull << 40, 1, 0x9e3779b97f4a7c15ull};
    for (const auto spread : spreads) {
        std::mt19937_64 random(spread);
        HashedSlots<int> slots;
        std::map<std::uint64_t, int> expected;
        const auto keyOf = [](std::uint64_t hash) { return hash == 0 ? 1 : hash; };
        for (int step = 0; step < 20'000; ++step) {
            const std::uint64_t hash = (random() % 48) * spread;
            const int value = static_cast<int>(random() % 1000);
            switch (random() % 3) {
            case 0: {
                int given = value;
                const auto [held, added] = slots.tryEmplace(hash, std::move(given));
                const auto [place, inserted] = expected.try_emplace(keyOf(hash), value);
                ASSERT_EQ(added, inserted) << "step " << step;
                ASSERT_EQ(*held, place->second) << "step " << step;
                break;
            }
            case 1:
                slots.erase(hash);
                expected.erase(keyOf(hash));
                break;
            default:
                break;
            }
            ASSERT_EQ(slots.size(), expected.size()) << "step " << step;
            for (std::uint64_t probe = 0; probe < 48; ++probe) {
                const auto* held = slots.find(probe * spread);
                const auto found = expected.find(keyOf(probe * spread));
                ASSERT_EQ(held != nullptr, found != expected.end()) << "step " << step << " hash " << probe;
                if (held) {
                    ASSERT_EQ(*held, found->second) << "step " << step << " hash " << probe;
                }
            }
        }
    }
}

TEST(HashedSlots, keepsEveryValueAcrossGrowthAndAfterClearingHoldsNone)
{
    HashedSlots<std::uint64_t> slots;
    slots.reserve(10);
    for (std::uint64_t i = 1; i <= 10'000; ++i)
        slots.tryEmplace(i * 0x100000001ull, std::uint64_t {i});
    ASSERT_EQ(slots.size(), 10'000u);
    for (std::uint64_t i = 1; i <= 10'000; ++i) {
        const auto* held = slots.find(i * 0x100000001ull);
        ASSERT_TRUE(held);
        EXPECT_EQ(*held, i);
    }
    slots.clear();
    EXPECT_EQ(slots.size(), 0u);
    EXPECT_EQ(slots.find(0x100000001ull), nullptr);
    slots.erase(0x100000001ull);
    EXPECT_EQ(slots.size(), 0u);
}

} // namespace
} // namespace vellory
