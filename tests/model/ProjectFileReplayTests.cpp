#include "support/ProjectFileCheck.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Every seed of the project file's fuzz target, and every input it once failed on, passes its
// checks: both readers agree, and what is read is written and read back the same.
TEST(ProjectFileReplay, seedsAndEarlierFindingsPassTheFuzzChecks)
{
    int files = 0;
    for (const char* folder : {"/project/corpus", "/project/crashes"}) {
        for (const auto& entry :
            std::filesystem::directory_iterator(vellory::testing::fixturesFolder() + folder)) {
            if (entry.path().extension() == ".md")
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            EXPECT_EQ(vellory::testing::checkProjectFile(bytes.str()), "") << entry.path();
            ++files;
        }
    }
    EXPECT_GE(files, 2);
}

} // namespace
