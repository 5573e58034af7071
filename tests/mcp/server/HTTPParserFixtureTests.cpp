/*
 * Runs the stored fuzz inputs through checkSplitIndependence, so each file must parse alike whole,
 * byte by byte and at scattered cuts.
 */
#include "mcp/server/HTTPParseReplay.h"
#include "support/FileContents.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

void replayEveryFixtureIn(const std::filesystem::path& folder)
{
    // A missing folder ends only this helper, so the second folder is still replayed.
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".md")
            continue;
        auto bytes = vellory::testing::readFile(entry.path());
        // The fixed seed keeps the cuts the same between runs.
        EXPECT_EQ(vellory::testing::checkSplitIndependence(bytes, 1), "") << entry.path();
    }
}

} // namespace

TEST(HTTPParserFixtures, fuzzSeedsAndFoundInputsParseTheSameHoweverTheyAreSplit)
{
    replayEveryFixtureIn(std::filesystem::path(vellory::testing::fixturesFolder()) / "http" / "corpus");
    replayEveryFixtureIn(std::filesystem::path(vellory::testing::fixturesFolder()) / "http" / "crashes");
}
