#include "model/ProjectTree.h"
#include "model/SectionTreeEdits.h"
#include "model/StoreSectionEdits.h"
#include "model/TreeBuilders.h"
#include "store/StoreError.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

using testing::block;
using testing::idsOf;
using testing::project;
using testing::section;

using Strings = std::vector<std::string>;

Project threeTopLevel()
{
    return project({section("sec_a"), section("sec_b"), section("sec_c")});
}

// part(chapter(scene), chapter)
Project nested()
{
    auto chapter1 = section("sec_ch1", {block("blk_1")}, {section("sec_scene", {block("blk_s")})});
    return project({section("sec_part", {}, {chapter1, section("sec_ch2")}, SectionKind::part)});
}

StoreError errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const StoreError& error) {
        return error;
    }
    ADD_FAILURE() << "no StoreError thrown";
    return StoreError::notFound("");
}

TEST(SectionTreeEdits, ShowTitleIsStoredOnlyWhereItDepartsFromTheKind)
{
    const struct {
        SectionKind kind;
        std::optional<bool> value;
        std::optional<bool> stored;
    } cases[] = {
        {SectionKind::chapter, true, std::nullopt},
        {SectionKind::chapter, false, false},
        {SectionKind::page, false, std::nullopt},
        {SectionKind::spread, true, true},
        {SectionKind::chapter, std::nullopt, std::nullopt},
        {SectionKind::page, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        auto p = project({section("sec_a", {}, {}, c.kind)});
        p.sections[0].showTitle = !c.value.value_or(false);
        ASSERT_TRUE(setShowTitleInTree(p.sections, "sec_a", c.value));
        EXPECT_EQ(p.sections[0].showTitle, c.stored) << label(c.kind) << " " << c.value.value_or(-1);
    }
}

TEST(SectionTreeEdits, UpdatingChangesOnlyTheGivenFields)
{
    auto p = nested();
    auto& chapter = p.sections[0].children[0];
    chapter.title = "Old";
    chapter.synopsis = "Kept";
    chapter.showTitle = false;
    chapter.wordTarget = 100;
    const auto before = chapter;

    ASSERT_TRUE(updateSectionInTree(p.sections, "sec_ch1", {.status = SectionStatus::final}));
    auto expected = before;
    expected.status = SectionStatus::final;
    EXPECT_EQ(p.sections[0].children[0], expected);

    ASSERT_TRUE(updateSectionInTree(p.sections, "sec_ch1", {.title = "", .kind = SectionKind::page}));
    expected.title = "";
    expected.kind = SectionKind::page;
    EXPECT_EQ(p.sections[0].children[0], expected) << "an empty title is a title";
}

TEST(SectionTreeEdits, WordTargetsAndLayouts)
{
    auto p = nested();
    ASSERT_TRUE(setSectionWordTargetInTree(p.sections, "sec_scene", 0));
    EXPECT_EQ(findSection(p, "sec_scene")->wordTarget, 0);
    ASSERT_TRUE(setSectionWordTargetInTree(p.sections, "sec_scene", std::nullopt));
    EXPECT_FALSE(findSection(p, "sec_scene")->wordTarget);

    ASSERT_TRUE(setSectionLayoutInTree(p.sections, "sec_scene", SectionLayout {}));
    EXPECT_TRUE(findSection(p, "sec_scene")->layout);
    ASSERT_TRUE(setSectionLayoutInTree(p.sections, "sec_scene", std::nullopt));
    EXPECT_FALSE(findSection(p, "sec_scene")->layout);
}

TEST(SectionTreeEdits, LinksAndDismissals)
{
    const struct {
        const char* name;
        std::function<void(Section&)> edit;
        Strings linkedBefore, dismissedBefore, linkedAfter, dismissedAfter;
    } cases[] = {
        {"link an entry already linked and dismissed twice", [](Section& s) { linkSectionEdit(s, "ent_x"); },
            {"ent_x"}, {"ent_x", "ent_y", "ent_x"}, {"ent_x"}, {"ent_y"}},
        {"link appends", [](Section& s) { entryLinkEdit(s, true, "ent_x"); }, {"ent_y"}, {"ent_x"},
            {"ent_y", "ent_x"}, {}},
        {"unlink leaves the dismissed alone", [](Section& s) { entryLinkEdit(s, false, "ent_x"); },
            {"ent_x", "ent_y", "ent_x"}, {"ent_x"}, {"ent_y"}, {"ent_x"}},
        {"unlink what only is dismissed", [](Section& s) { entryLinkEdit(s, false, "ent_x"); }, {}, {"ent_x"},
            {}, {"ent_x"}},
        {"dismiss a linked entry", [](Section& s) { dismissLinkEdit(s, true, "ent_x"); }, {"ent_x"}, {},
            {"ent_x"}, {"ent_x"}},
        {"dismiss twice", [](Section& s) { dismissLinkEdit(s, true, "ent_x"); }, {}, {"ent_x"}, {},
            {"ent_x"}},
        {"restore every occurrence", [](Section& s) { dismissLinkEdit(s, false, "ent_x"); }, {"ent_x"},
            {"ent_x", "ent_y", "ent_x"}, {"ent_x"}, {"ent_y"}},
    };
    for (const auto& c : cases) {
        auto s = section("sec_a");
        s.entryIDs = c.linkedBefore;
        s.dismissedEntryIDs = c.dismissedBefore;
        c.edit(s);
        EXPECT_EQ(s.entryIDs, c.linkedAfter) << c.name;
        EXPECT_EQ(s.dismissedEntryIDs, c.dismissedAfter) << c.name;
    }
}

TEST(SectionTreeEdits, LinkEditsReachSectionsAnywhere)
{
    auto p = nested();
    ASSERT_TRUE(linkEntryInTree(p.sections, "sec_scene", "ent_x"));
    ASSERT_TRUE(setLinkDismissedInTree(p.sections, "sec_scene", true, "ent_y"));
    ASSERT_TRUE(setEntryLinkedInTree(p.sections, "sec_scene", true, "ent_y"));
    EXPECT_EQ(findSection(p, "sec_scene")->entryIDs, (Strings {"ent_x", "ent_y"}));
    EXPECT_TRUE(findSection(p, "sec_scene")->dismissedEntryIDs.empty());

    ASSERT_TRUE(setLinkDismissedInTree(p.sections, "sec_scene", true, "ent_z"));
    p.sections[0].children[0].children[0].entryIDs.push_back("ent_z");
    ASSERT_TRUE(removeEntryReferencesInTree(p.sections, "sec_scene", "ent_z"));
    EXPECT_EQ(findSection(p, "sec_scene")->entryIDs, (Strings {"ent_x", "ent_y"}));
    EXPECT_TRUE(findSection(p, "sec_scene")->dismissedEntryIDs.empty());

    const auto before = p;
    EXPECT_FALSE(linkEntryInTree(p.sections, "sec_missing", "ent_x"));
    EXPECT_FALSE(setEntryLinkedInTree(p.sections, "sec_missing", true, "ent_x"));
    EXPECT_FALSE(setLinkDismissedInTree(p.sections, "sec_missing", true, "ent_x"));
    EXPECT_FALSE(removeEntryReferencesInTree(p.sections, "sec_missing", "ent_x"));
    EXPECT_FALSE(updateSectionInTree(p.sections, "sec_missing", {.title = "x"}));
    EXPECT_FALSE(setShowTitleInTree(p.sections, "sec_missing", true));
    EXPECT_FALSE(setSectionWordTargetInTree(p.sections, "sec_missing", 1));
    EXPECT_FALSE(setSectionLayoutInTree(p.sections, "sec_missing", std::nullopt));
    EXPECT_EQ(p, before);
}

TEST(SectionTreeEdits, InsertingIntoAListAppendsForAnyIndexOutside)
{
    const struct {
        std::optional<std::int64_t> index;
        Strings expected;
    } cases[] = {
        {0, {"sec_new", "sec_a", "sec_b"}},
        {1, {"sec_a", "sec_new", "sec_b"}},
        {2, {"sec_a", "sec_b", "sec_new"}},
        {7, {"sec_a", "sec_b", "sec_new"}},
        {-1, {"sec_a", "sec_b", "sec_new"}},
        {std::nullopt, {"sec_a", "sec_b", "sec_new"}},
    };
    for (const auto& c : cases) {
        auto p = project({section("sec_a"), section("sec_b")});
        insertSection(p.sections, c.index, section("sec_new"));
        EXPECT_EQ(idsOf(p.sections), c.expected) << c.index.value_or(-99);
    }
}

TEST(SectionTreeEdits, InsertingUnderAParent)
{
    auto p = nested();
    EXPECT_TRUE(insertSection(p, section("sec_new"), std::string("sec_ch1"), 0));
    EXPECT_EQ(idsOf(findSection(p, "sec_ch1")->children), (Strings {"sec_new", "sec_scene"}));
    EXPECT_TRUE(insertSection(p, section("sec_top"), std::nullopt, std::nullopt));
    EXPECT_EQ(idsOf(p.sections), (Strings {"sec_part", "sec_top"}));

    const auto before = p;
    EXPECT_FALSE(insertSection(p, section("sec_lost"), std::string("sec_missing"), 0));
    EXPECT_EQ(p, before);
}

TEST(SectionTreeEdits, RemovingTakesTheWholeSubtree)
{
    auto p = nested();
    const auto part = p.sections[0];
    EXPECT_EQ(removeSection(p, "sec_part"), part);
    EXPECT_TRUE(p.sections.empty());

    p = nested();
    const auto scene = findSection(p, "sec_scene");
    EXPECT_EQ(removeSectionInTree(p.sections, "sec_scene"), scene);
    EXPECT_TRUE(findSection(p, "sec_ch1")->children.empty());
    EXPECT_EQ(findSection(p, "sec_ch1")->blocks.size(), 1u);
    EXPECT_EQ(idsOf(p.sections[0].children), (Strings {"sec_ch1", "sec_ch2"}));

    const auto before = p;
    EXPECT_FALSE(removeSection(p, "sec_missing"));
    EXPECT_EQ(p, before);
}

TEST(SectionTreeEdits, RemovingSearchesAWholeListBeforeItsSubtrees)
{
    // A damaged file with one identifier twice: the later sibling goes before the earlier one's child.
    auto p = project({section("sec_a", {}, {section("sec_dup", {block("blk_child")})}), section("sec_dup")});
    const auto removed = removeSection(p, "sec_dup");
    EXPECT_TRUE(removed->blocks.empty());
    EXPECT_EQ(idsOf(p.sections), (Strings {"sec_a"}));
    EXPECT_EQ(p.sections[0].children.size(), 1u);
}

TEST(SectionTreeEdits, MovingASectionCountsPositionsBeforeTheMove)
{
    const struct {
        const char* moving;
        std::optional<std::int64_t> index;
        Strings expected;
    } cases[] = {
        {"sec_a", 2, {"sec_b", "sec_a", "sec_c"}},
        {"sec_a", 3, {"sec_b", "sec_c", "sec_a"}},
        {"sec_a", std::nullopt, {"sec_b", "sec_c", "sec_a"}},
        {"sec_c", 0, {"sec_c", "sec_a", "sec_b"}},
        {"sec_b", 1, {"sec_a", "sec_b", "sec_c"}},
        {"sec_b", 2, {"sec_a", "sec_b", "sec_c"}},
        {"sec_b", -1, {"sec_a", "sec_c", "sec_b"}},
    };
    for (const auto& c : cases) {
        auto p = threeTopLevel();
        moveSectionEdit(p, c.moving, std::nullopt, c.index);
        EXPECT_EQ(idsOf(p.sections), c.expected) << c.moving << " to " << c.index.value_or(-99);
    }
}

TEST(SectionTreeEdits, MovingBetweenParents)
{
    auto p = nested();
    moveSectionEdit(p, "sec_scene", std::string("sec_ch2"), 0);
    EXPECT_TRUE(findSection(p, "sec_ch1")->children.empty());
    EXPECT_EQ(idsOf(findSection(p, "sec_ch2")->children), (Strings {"sec_scene"}));

    // Out to the top level and back where it came from restores the outline.
    const auto outline = flatSections(p);
    moveSectionEdit(p, "sec_ch1", std::nullopt, 0);
    EXPECT_EQ(idsOf(p.sections), (Strings {"sec_ch1", "sec_part"}));
    moveSectionEdit(p, "sec_ch1", std::string("sec_part"), 0);
    EXPECT_EQ(flatSections(p), outline);
}

TEST(SectionTreeEdits, RefusedMovesChangeNothing)
{
    auto p = nested();
    const auto before = p;
    const struct {
        const char* moving;
        const char* parent;
        const char* message;
    } cases[] = {
        {"sec_part", "sec_scene", "Cannot move: a section cannot go inside itself"},
        {"sec_ch1", "sec_ch1", "Cannot move: a section cannot go inside itself"},
        {"sec_ch1", "sec_missing", "Not found: section sec_missing"},
        {"sec_missing", "sec_ch1", "Not found: section sec_missing"},
    };
    for (const auto& c : cases) {
        const auto error = errorOf([&] { moveSectionEdit(p, c.moving, std::string(c.parent), 0); });
        EXPECT_EQ(error.message(), c.message) << c.moving << " under " << c.parent;
        EXPECT_EQ(p, before);
    }
    EXPECT_EQ(errorOf([&] { moveSectionEdit(p, "sec_part", std::string("sec_scene"), 0); }),
        StoreError::invalidMove("a section cannot go inside itself"));
}

} // namespace
} // namespace vellory
