/*
 * Checks the store's activity log: its size limit, clearing, the notices sent to observers, and
 * the outcome and ID of a single entry. The fixture records entries named by number, so that the
 * survivors can be read off the log, while a recorder attached to the same store collects one
 * change for each notice.
 */
#include "store/ActivityEntry.h"
#include "store/LibraryStore.h"
#include "store/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>

using namespace storetest;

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

std::vector<std::string> tools(const LibraryStore& store)
{
    std::vector<std::string> names;
    for (const auto& entry : store.activity())
        names.push_back(entry.tool);
    return names;
}

class ActivityLogTest : public StoreTest {
protected:
    // The number replaces the tool's name, which makes each entry recognisable by its order of
    // arrival.
    void record(int number)
    {
        auto entry = call(number);
        entry.tool = std::to_string(number);
        store.recordActivity(entry);
    }

    // Members are initialised in the order of declaration, so the store must stand before the
    // recorder that watches it.
    LibraryStore store {queue, std::vector<Project> {}};
    ChangeRecorder recorder {store};
};

const StoreChange activityChanged {StoreChange::Property::activity};

} // namespace

TEST_F(ActivityLogTest, keepsTheNewest500)
{
    for (int number = 1; number <= 500; ++number)
        record(number);
    EXPECT_EQ(recorder.changes.size(), 500u);

    // The 501st entry is appended and the oldest is then trimmed, which leaves 2 to 501. That
    // sends two notices: 500 + 2 = 502.
    record(501);
    ASSERT_EQ(store.activity().size(), 500u);
    EXPECT_EQ(store.activity().front().tool, "2");
    EXPECT_EQ(store.activity().back().tool, "501");
    EXPECT_EQ(recorder.changes.size(), 502u) << "the append and the trim are told apart";
}

TEST_F(ActivityLogTest, aLowerLimitTakesEffectAtTheNextEntry)
{
    for (int number = 1; number <= 20; ++number)
        record(number);
    // Lowering the limit trims nothing by itself. Entry 21 then cuts the log to the newest ten, 12
    // to 21.
    store.setActivityLimit(10);
    EXPECT_EQ(store.activity().size(), 20u);
    record(21);
    EXPECT_EQ(tools(store),
        (std::vector<std::string> {"12", "13", "14", "15", "16", "17", "18", "19", "20", "21"}));
}

TEST_F(ActivityLogTest, aLimitOfZeroKeepsNothingAndANegativeOneCountsAsZero)
{
    // With a limit of 0 the entry is still appended and then trimmed, hence two notices for an
    // empty log.
    store.setActivityLimit(-3);
    EXPECT_EQ(store.activityLimit(), 0);
    record(1);
    EXPECT_TRUE(store.activity().empty());
    EXPECT_EQ(recorder.changes, (std::vector<StoreChange> {activityChanged, activityChanged}));
}

TEST_F(ActivityLogTest, clearingTellsObserversEvenWhenEmpty)
{
    store.clearActivity();
    record(1);
    store.clearActivity();
    EXPECT_TRUE(store.activity().empty());
    EXPECT_EQ(
        recorder.changes, (std::vector<StoreChange> {activityChanged, activityChanged, activityChanged}));
}

TEST(ActivityEntryTest, succeedsWithoutAnErrorAndHasARandomUUID)
{
    auto entry = call(1);
    EXPECT_TRUE(entry.succeeded());
    entry.error = "No project with ID prj_zzzzzzzz. Call list_projects for valid IDs.";
    EXPECT_FALSE(entry.succeeded());

    // The fixed 4 and the digit from 8, 9, a or b are the version and variant marks of a random
    // UUID.
    const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> ids;
    for (int i = 0; i < 100; ++i) {
        auto id = ActivityEntry::makeID();
        EXPECT_TRUE(std::regex_match(id, uuid)) << id;
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 100u);
}
