#include "support/FuzzInputs.h"
#include "support/ProjectFileCheck.h"

#include <gtest/gtest.h>

namespace {

// Every seed of the project file's fuzz target, and every input it once failed on, passes its
// checks: both readers agree, and what is read is written and read back the same.
TEST(ProjectFileReplay, seedsAndEarlierFindingsPassTheFuzzChecks)
{
    const auto inputs = vellory::testing::fuzzInputs("project");
    for (const auto& [path, bytes] : inputs)
        EXPECT_EQ(vellory::testing::checkProjectFile(bytes), "") << path;
    EXPECT_GE(inputs.size(), 2u);
}

} // namespace
