#include "support/FuzzInputs.h"
#include "support/InlineMarkdownCheck.h"

#include <gtest/gtest.h>

namespace {

// Every seed of the inline Markdown reader's fuzz target, and every input it once failed on,
// keeps the reader's rules.
TEST(InlineMarkdownReplay, seedsAndEarlierFindingsPassTheFuzzChecks)
{
    const auto inputs = vellory::testing::fuzzInputs("markdown");
    for (const auto& [path, bytes] : inputs)
        EXPECT_EQ(vellory::testing::checkInlineMarkdown(bytes), "") << path;
    EXPECT_GE(inputs.size(), 6u);
}

} // namespace
