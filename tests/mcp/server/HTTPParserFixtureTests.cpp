#include "mcp/server/HTTPParseReplay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

void replayEveryFixtureIn(const std::filesystem::path& folder)
{
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".md")
            continue;
        std::ifstream file(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        EXPECT_EQ(vellory::testing::checkSplitIndependence(bytes.str(), 1), "") << entry.path();
    }
}

} // namespace

TEST(HTTPParserFixtures, fuzzSeedsAndFoundInputsParseTheSameHoweverTheyAreSplit)
{
    replayEveryFixtureIn(std::filesystem::path(VELLORY_FIXTURES) / "http" / "corpus");
    replayEveryFixtureIn(std::filesystem::path(VELLORY_FIXTURES) / "http" / "crashes");
}
