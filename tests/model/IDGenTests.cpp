#include "model/IDGen.h"

#include <gtest/gtest.h>

#include <array>
#include <regex>

namespace vellory {
namespace {

TEST(IDGen, makesPrefixUnderscoreAndEightCharactersOfTheAlphabetUniformly)
{
    constexpr int count = 100'000;
    const std::regex pattern("^blk_[a-hjkmnp-z2-9]{8}$");
    std::array<int, 31> seen {};
    for (int i = 0; i < count; ++i) {
        const auto id = IDGen::make("blk");
        ASSERT_TRUE(std::regex_match(id, pattern)) << id;
        for (char c : id.substr(4))
            ++seen[IDGen::alphabet.find(c)];
    }
    // Chi-square over the 31 characters with 30 degrees of freedom: the 0.9999 quantile is
    // about 67.6, so a fair source fails this once in ten thousand runs.
    const double expected = count * 8.0 / 31.0;
    double chiSquare = 0;
    for (int n : seen)
        chiSquare += (n - expected) * (n - expected) / expected;
    EXPECT_LT(chiSquare, 67.6);
}

TEST(IDGen, takesAnyPrefix)
{
    EXPECT_EQ(IDGen::make("bt").substr(0, 3), "bt_");
    EXPECT_EQ(IDGen::make("").size(), 9u);
    EXPECT_NE(IDGen::make("prj"), IDGen::make("prj"));
}

} // namespace
} // namespace vellory
