#include "model/file/ProjectFile.h"
#include "store/SampleData.h"
#include "support/FileContents.h"
#include "support/LargeProject.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <regex>
#include <string>

namespace {

using namespace vellory;

// The project file with every identifier replaced, in order of first appearance, by a fixed one
// of its kind, and every time by one fixed instant.
std::string withFixedIdentifiersAndTimes(const std::string& file)
{
    static const std::regex identifier(R"(\b(prj|sec|blk|ent|cmt|sug|atr|bt|img|rel)_[a-z2-9]{8}\b)");
    std::map<std::string, std::string> replacements;
    std::map<std::string, std::uint64_t> counts;
    std::string fixed;
    auto rest = file.cbegin();
    for (std::sregex_iterator match(file.begin(), file.end(), identifier), end; match != end; ++match) {
        fixed.append(rest, (*match)[0].first);
        auto [found, added] = replacements.try_emplace(match->str(), "");
        if (added)
            found->second = testdata::numberedID((*match)[1].str(), counts[(*match)[1].str()]++);
        fixed += found->second;
        rest = (*match)[0].second;
    }
    fixed.append(rest, file.cend());
    static const std::regex time(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?Z)");
    return std::regex_replace(fixed, time, "2025-03-14T09:00:00.000Z");
}

} // namespace

// vellory-shot opens this file so that its pictures never change; it must stay the sample a fresh
// library gets, but for its identifiers and times. VELLORY_REGENERATE_FIXTURES=1 rewrites it.
TEST(NightFerryFixture, isTheSampleWithFixedIdentifiersAndTimes)
{
    const std::string path = vellory::testing::fixturesFolder() + "/night-ferry.json";
    const auto expected = withFixedIdentifiersAndTimes(ProjectFile::write(SampleData::project()));
    if (const char* regenerate = std::getenv("VELLORY_REGENERATE_FIXTURES"); regenerate && *regenerate == '1')
        vellory::testing::writeFile(path, expected);
    EXPECT_EQ(vellory::testing::readFile(path), expected);
    EXPECT_EQ(ProjectFile::read(vellory::testing::readFile(path)).title, "The Night Ferry");
}
