#include "support/FuzzInputs.h"
#include "support/WordTargetCheck.h"

#include <gtest/gtest.h>

namespace {

// Every seed of the word-target reader's fuzz target, and every input it once failed on, keeps
// the reader's rules; the first byte chooses the separator, as there.
TEST(WordTargetReplay, seedsAndEarlierFindingsPassTheFuzzChecks)
{
    const auto inputs = vellory::testing::fuzzInputs("word-target");
    for (const auto& [path, bytes] : inputs) {
        ASSERT_FALSE(bytes.empty()) << path;
        const QString& separator = vellory::testing::separatorFor(static_cast<unsigned char>(bytes[0]));
        EXPECT_EQ(vellory::testing::checkWordTarget(QString::fromUtf8(bytes.substr(1)), separator), "") << path;
    }
    EXPECT_GE(inputs.size(), 7u);
}

} // namespace
