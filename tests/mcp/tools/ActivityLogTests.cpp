/*
 * Checks a size-limited log of tool calls: entries join at the back, the oldest leave from the
 * front, and observers are told of appends, trims and clears. The fixture names each entry's tool
 * after its number, so a test can read which entries survived, and counts notices through a
 * subscription it holds as long as the log.
 */
#include "mcp/tools/ActivityLog.h"
#include "model/time/Instant.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>

using namespace vellory;

namespace {

ActivityEntry call(int number)
{
    return ActivityEntry {.id = ActivityEntry::makeID(),
        .date = instantFromSeconds(number),
        .actor = "Claude",
        .tool = "get_section",
        .readOnly = true,
        .projectID = "prj_aaaaaaaa",
        .objectIDs = {"sec_aaaaaaaa"},
        .error = std::nullopt};
}

std::vector<std::string> tools(const ActivityLog& log)
{
    std::vector<std::string> names;
    for (const auto& entry : log.entries())
        names.push_back(entry.tool);
    return names;
}

class ActivityLogTest : public ::testing::Test {
protected:
    void record(int number)
    {
        auto entry = call(number);
        entry.tool = std::to_string(number);
        log.record(entry);
    }

    ActivityLog log;
    // How many notices the log's observers were told.
    std::size_t changes = 0;
    // Must stay below log and changes: members are initialised in declaration order, and the
    // callback uses both.
    Subscription subscription = log.subscribe([this] { ++changes; });
};

} // namespace

TEST_F(ActivityLogTest, keepsTheNewest500)
{
    for (int number = 1; number <= 500; ++number)
        record(number);
    EXPECT_EQ(changes, 500u);

    // One past the default limit: entry 1 leaves, and the notices go from 500 to 502.
    record(501);
    ASSERT_EQ(log.entries().size(), 500u);
    EXPECT_EQ(log.entries().front().tool, "2");
    EXPECT_EQ(log.entries().back().tool, "501");
    EXPECT_EQ(changes, 502u) << "the append and the trim are told apart";
}

TEST_F(ActivityLogTest, aLowerLimitTakesEffectAtTheNextEntry)
{
    for (int number = 1; number <= 20; ++number)
        record(number);
    log.setLimit(10);
    // A lower limit drops nothing by itself. Entry 21 makes 21 entries, so eleven leave at once
    // and 12 to 21 remain.
    EXPECT_EQ(log.entries().size(), 20u);
    record(21);
    EXPECT_EQ(tools(log),
        (std::vector<std::string> {"12", "13", "14", "15", "16", "17", "18", "19", "20", "21"}));
}

TEST_F(ActivityLogTest, aLimitOfZeroKeepsNothingAndANegativeOneCountsAsZero)
{
    log.setLimit(-3);
    EXPECT_EQ(log.limit(), 0);
    record(1);
    EXPECT_TRUE(log.entries().empty());
    EXPECT_EQ(changes, 2u) << "the append and the trim";
}

TEST_F(ActivityLogTest, clearingTellsObserversEvenWhenEmpty)
{
    log.clear();
    record(1);
    // Third notice: one from clearing the empty log, one from the entry, one from this.
    log.clear();
    EXPECT_TRUE(log.entries().empty());
    EXPECT_EQ(changes, 3u);
}

TEST(ActivityEntryTest, succeedsWithoutAnErrorAndHasARandomUUID)
{
    auto entry = call(1);
    EXPECT_TRUE(entry.succeeded());
    entry.error = "No project with ID prj_zzzzzzzz. Call list_projects for valid IDs.";
    EXPECT_FALSE(entry.succeeded());

    // The fixed 4 and the [89ab] digit are the version and variant marks of a random UUID; upper
    // case is not accepted.
    const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> ids;
    for (int i = 0; i < 100; ++i) {
        auto id = ActivityEntry::makeID();
        EXPECT_TRUE(std::regex_match(id, uuid)) << id;
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 100u);
}
