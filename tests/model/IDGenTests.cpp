#include "model/records/IDGen.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Identifiers come from a pool of random bytes drawn in batches; a forked process must not make
// the ones its parent makes next.
TEST(IDGen, aForkedProcessDrawsItsOwnBytes)
{
    IDGen::make("blk");
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const auto id = IDGen::make("blk");
        ::_exit(::write(pipe[1], id.data(), id.size()) == static_cast<ssize_t>(id.size()) ? 0 : 1);
    }
    const auto parentID = IDGen::make("blk");
    std::string childID(12, '\0');
    ASSERT_EQ(::read(pipe[0], childID.data(), childID.size()), 12);
    ::waitpid(child, nullptr, 0);
    ::close(pipe[0]);
    ::close(pipe[1]);
    EXPECT_NE(childID, parentID);
}

} // namespace
} // namespace vellory
