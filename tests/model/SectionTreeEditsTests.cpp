/*
 * Checks the edits of the section tree: changing fields, linking entries, inserting, removing and
 * moving. The edits take the top-level list and a path of positions, so the helper at turns
 * identifiers into paths, and a missing identifier into a path the edits refuse with notFound.
 * Positions shift with insertions, removals and moves, so paths are looked up anew for each edit.
 * Where an edit is refused, the project is compared with a copy made before it.
 */
#include "model/tree/ProjectTree.h"
#include "model/tree/SectionTreeEdits.h"
#include "support/TreeBuilders.h"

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

// The section's path, or one that leads nowhere when the project lacks it.
SectionPath at(const Project& p, std::string_view sectionID)
{
    // Position 99 is beyond the top-level lists built in these tests, so the edits themselves have
    // to notice that the path leads nowhere.
    return sectionPathInTree(p.sections, sectionID).value_or(SectionPath {99});
}

// Looks up both paths in the tree as it stands before the move. No parent means the top level,
// whereas a parent the project lacks becomes an invalid path, so the two are not confused.
EditOutcome move(Project& p, std::string_view moving, std::optional<std::string_view> parent,
    std::optional<std::int64_t> index)
{
    return moveSectionAt(
        p.sections, at(p, moving), parent ? std::optional(at(p, *parent)) : std::nullopt, index);
}

TEST(SectionTreeEdits, showTitleIsStoredOnlyWhereItDepartsFromTheKind)
{
    // A chapter shows its title by default, a page and a spread do not. A value equal to that
    // default is stored as nothing, and so is a request without a value.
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
        // Starts from the opposite of the requested value, or from true when none is given. No
        // case starts at its expected result, so an edit that did nothing would fail.
        p.sections[0].showTitle = !c.value.value_or(false);
        ASSERT_EQ(setShowTitleAt(p.sections, at(p, "sec_a"), c.value), EditOutcome::done);
        EXPECT_EQ(p.sections[0].showTitle, c.stored) << label(c.kind) << " " << c.value.value_or(-1);
    }
}

TEST(SectionTreeEdits, updatingChangesOnlyTheGivenFields)
{
    auto p = nested();
    auto& chapter = p.sections[0].children[0];
    chapter.title = "Old";
    chapter.synopsis = "Kept";
    chapter.showTitle = false;
    chapter.wordTarget = 100;
    // A copy, since the reference keeps following the tree while the edit changes it.
    const auto before = chapter;

    ASSERT_EQ(
        updateSectionAt(p.sections, at(p, "sec_ch1"), {.status = SectionStatus::final}), EditOutcome::done);
    auto expected = before;
    expected.status = SectionStatus::final;
    EXPECT_EQ(p.sections[0].children[0], expected);

    // An empty string is a given value and replaces the title, unlike a field left out. The
    // changed kind leaves showTitle alone: it stays a stored false, although setShowTitleAt would
    // store nothing for a page.
    ASSERT_EQ(updateSectionAt(p.sections, at(p, "sec_ch1"), {.title = "", .kind = SectionKind::page}),
        EditOutcome::done);
    expected.title = "";
    expected.kind = SectionKind::page;
    EXPECT_EQ(p.sections[0].children[0], expected) << "an empty title is a title";
}

TEST(SectionTreeEdits, wordTargetsAndLayouts)
{
    auto p = nested();
    // A target of 0 is stored as a target; only an absent value clears it. Layouts work alike: a
    // default layout counts as present until it is cleared.
    ASSERT_EQ(setSectionWordTargetAt(p.sections, at(p, "sec_scene"), 0), EditOutcome::done);
    EXPECT_EQ(findSection(p, "sec_scene")->wordTarget, 0);
    ASSERT_EQ(setSectionWordTargetAt(p.sections, at(p, "sec_scene"), std::nullopt), EditOutcome::done);
    EXPECT_FALSE(findSection(p, "sec_scene")->wordTarget);

    ASSERT_EQ(setSectionLayoutAt(p.sections, at(p, "sec_scene"), SectionLayout {}), EditOutcome::done);
    EXPECT_TRUE(findSection(p, "sec_scene")->layout);
    ASSERT_EQ(setSectionLayoutAt(p.sections, at(p, "sec_scene"), std::nullopt), EditOutcome::done);
    EXPECT_FALSE(findSection(p, "sec_scene")->layout);
}

TEST(SectionTreeEdits, linksAndDismissals)
{
    // Linking adds an entry at most once and clears each of its dismissals: dismissed x, y, x
    // becomes just y. Unlinking takes out repeated links but keeps dismissals. Dismissing keeps
    // links and adds no second dismissal, and restoring removes repeated dismissals without
    // touching the links.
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

TEST(SectionTreeEdits, linkEditsReachSectionsAnywhere)
{
    auto p = nested();
    ASSERT_EQ(linkEntryAt(p.sections, at(p, "sec_scene"), "ent_x"), EditOutcome::done);
    // The entry is dismissed first so that linking it on the next line has a dismissal to clear.
    ASSERT_EQ(setLinkDismissedAt(p.sections, at(p, "sec_scene"), true, "ent_y"), EditOutcome::done);
    ASSERT_EQ(setEntryLinkedAt(p.sections, at(p, "sec_scene"), true, "ent_y"), EditOutcome::done);
    EXPECT_EQ(findSection(p, "sec_scene")->entryIDs, (Strings {"ent_x", "ent_y"}));
    EXPECT_TRUE(findSection(p, "sec_scene")->dismissedEntryIDs.empty());

    ASSERT_EQ(setLinkDismissedAt(p.sections, at(p, "sec_scene"), true, "ent_z"), EditOutcome::done);
    // Pushed straight into the list because linking through the edit would remove the dismissal
    // made just above. The entry has to be in both lists to show that removeEntryReferences
    // empties both.
    p.sections[0].children[0].children[0].entryIDs.push_back("ent_z");
    removeEntryReferences(p.sections, "ent_z");
    EXPECT_EQ(findSection(p, "sec_scene")->entryIDs, (Strings {"ent_x", "ent_y"}));
    EXPECT_TRUE(findSection(p, "sec_scene")->dismissedEntryIDs.empty());

    // Each edit below names a section or an entry the project lacks, so one copy serves for them
    // all.
    const auto before = p;
    EXPECT_EQ(linkEntryAt(p.sections, at(p, "sec_missing"), "ent_x"), EditOutcome::notFound);
    EXPECT_EQ(setEntryLinkedAt(p.sections, at(p, "sec_missing"), true, "ent_x"), EditOutcome::notFound);
    EXPECT_EQ(setLinkDismissedAt(p.sections, at(p, "sec_missing"), true, "ent_x"), EditOutcome::notFound);
    removeEntryReferences(p.sections, "ent_missing");
    EXPECT_EQ(updateSectionAt(p.sections, at(p, "sec_missing"), {.title = "x"}), EditOutcome::notFound);
    EXPECT_EQ(setShowTitleAt(p.sections, at(p, "sec_missing"), true), EditOutcome::notFound);
    EXPECT_EQ(setSectionWordTargetAt(p.sections, at(p, "sec_missing"), 1), EditOutcome::notFound);
    EXPECT_EQ(setSectionLayoutAt(p.sections, at(p, "sec_missing"), std::nullopt), EditOutcome::notFound);
    EXPECT_EQ(p, before);
}

TEST(SectionTreeEdits, insertingIntoAListAppendsForAnyIndexOutside)
{
    // Valid positions run from 0 to the size of the list, so 2 is the end of a list of two.
    // Larger, negative and absent positions append as well and are not refused.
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

TEST(SectionTreeEdits, insertingUnderAParent)
{
    auto p = nested();
    EXPECT_EQ(insertSectionAt(p.sections, at(p, "sec_ch1"), 0, section("sec_new")), EditOutcome::done);
    EXPECT_EQ(idsOf(findSection(p, "sec_ch1")->children), (Strings {"sec_new", "sec_scene"}));
    // No parent inserts at the top level.
    EXPECT_EQ(insertSectionAt(p.sections, std::nullopt, std::nullopt, section("sec_top")), EditOutcome::done);
    EXPECT_EQ(idsOf(p.sections), (Strings {"sec_part", "sec_top"}));

    // A parent that cannot be found refuses the insertion; the new section does not end up at the
    // top level instead.
    const auto before = p;
    EXPECT_EQ(
        insertSectionAt(p.sections, at(p, "sec_missing"), 0, section("sec_lost")), EditOutcome::notFound);
    EXPECT_EQ(p, before);
}

TEST(SectionTreeEdits, removingTakesTheWholeSubtree)
{
    auto p = nested();
    // Copied before the removal, because the edit hands the section back and takes it out of the
    // tree.
    const auto part = p.sections[0];
    EXPECT_EQ(removeSectionAt(p.sections, at(p, "sec_part")), part);
    EXPECT_TRUE(p.sections.empty());

    p = nested();
    const auto scene = findSection(p, "sec_scene");
    EXPECT_EQ(removeSectionAt(p.sections, at(p, "sec_scene")), scene);
    // Only the scene's subtree leaves: its parent keeps its own block and its place before
    // sec_ch2.
    EXPECT_TRUE(findSection(p, "sec_ch1")->children.empty());
    EXPECT_EQ(findSection(p, "sec_ch1")->blocks.size(), 1u);
    EXPECT_EQ(idsOf(p.sections[0].children), (Strings {"sec_ch1", "sec_ch2"}));

    const auto before = p;
    EXPECT_FALSE(removeSectionAt(p.sections, at(p, "sec_missing")));
    // An empty path names no section, so nothing is removed.
    EXPECT_FALSE(removeSectionAt(p.sections, {}));
    EXPECT_EQ(p, before);
}

TEST(SectionTreeEdits, removingSearchesAWholeListBeforeItsSubtrees)
{
    // A damaged file with one identifier twice: the later sibling goes before the earlier one's child.
    auto p = project({section("sec_a", {}, {section("sec_dup", {block("blk_child")})}), section("sec_dup")});
    // The removal path leads to the second top-level section and not to the child of the first.
    // The two share an identifier, so the missing block tells which one was removed.
    const auto removed = removeSectionAt(p.sections, *removalPathInTree(p.sections, "sec_dup"));
    EXPECT_TRUE(removed->blocks.empty());
    EXPECT_EQ(idsOf(p.sections), (Strings {"sec_a"}));
    EXPECT_EQ(p.sections[0].children.size(), 1u);
}

TEST(SectionTreeEdits, movingASectionCountsPositionsBeforeTheMove)
{
    // The position counts with the moving section still in its list. Moving sec_a to 2 means the
    // gap before sec_c, and once sec_a is taken out that gap is position 1. So sec_b stays put for
    // both 1 and 2, the gaps on either side of it. A negative or absent position goes to the end.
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
        ASSERT_EQ(move(p, c.moving, std::nullopt, c.index), EditOutcome::done);
        EXPECT_EQ(idsOf(p.sections), c.expected) << c.moving << " to " << c.index.value_or(-99);
    }
}

TEST(SectionTreeEdits, movingBetweenParents)
{
    auto p = nested();
    ASSERT_EQ(move(p, "sec_scene", "sec_ch2", 0), EditOutcome::done);
    EXPECT_TRUE(findSection(p, "sec_ch1")->children.empty());
    EXPECT_EQ(idsOf(findSection(p, "sec_ch2")->children), (Strings {"sec_scene"}));

    // Out to the top level and back where it came from restores the outline.
    const auto outline = flatSections(p);
    // Moving a chapter out changes the path of its parent from {0} to {1}, so the way back needs a
    // fresh lookup, which move does.
    ASSERT_EQ(move(p, "sec_ch1", std::nullopt, 0), EditOutcome::done);
    EXPECT_EQ(idsOf(p.sections), (Strings {"sec_ch1", "sec_part"}));
    ASSERT_EQ(move(p, "sec_ch1", "sec_part", 0), EditOutcome::done);
    EXPECT_EQ(flatSections(p), outline);
}

TEST(SectionTreeEdits, refusedMovesChangeNothing)
{
    auto p = nested();
    const auto before = p;
    // A section may go neither under itself nor under a descendant, since it would be cut off from
    // the tree together with its new parent. An identifier that is missing on either side gives
    // notFound. The cases can share one project because each must leave it unchanged.
    const struct {
        const char* moving;
        const char* parent;
        EditOutcome outcome;
    } cases[] = {
        {"sec_part", "sec_scene", EditOutcome::intoItself},
        {"sec_ch1", "sec_ch1", EditOutcome::intoItself},
        {"sec_ch1", "sec_missing", EditOutcome::notFound},
        {"sec_missing", "sec_ch1", EditOutcome::notFound},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(move(p, c.moving, c.parent, 0), c.outcome) << c.moving << " under " << c.parent;
        EXPECT_EQ(p, before);
    }
}

TEST(SectionTreeEdits, aMoveMayNotNestSectionsTooDeep)
{
    // A chain as deep as a file may hold, and a section of two levels beside it.
    Section deepest = section("sec_deep");
    // Wraps from the inside out, so sec_level1 ends up at the top and each name tells its depth.
    // With sec_deep innermost, the chain has exactly maximumDepth sections.
    for (int level = Section::maximumDepth - 1; level > 0; --level)
        deepest = section("sec_level" + std::to_string(level), {}, {deepest});
    auto p = project({deepest, section("sec_two", {}, {section("sec_child")})});
    const auto before = p;
    // The name sec_level63 ties this test to a maximum depth of 64. Under it, sec_two would sit at
    // depth 64 and its child at 65, one too many. The whole moved subtree counts, not just its
    // root.
    EXPECT_EQ(move(p, "sec_two", "sec_level63", 0), EditOutcome::tooDeep);
    EXPECT_EQ(p, before);
    // The child alone has no children and lands at depth 64, which is still allowed.
    EXPECT_EQ(move(p, "sec_child", "sec_level63", 0), EditOutcome::done);
    EXPECT_EQ(*parentID(p, "sec_child"), "sec_level63");
}

} // namespace
} // namespace vellory
