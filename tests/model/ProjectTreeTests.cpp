/*
 * Checks the lookup functions over a project's tree of sections, blocks, review items and entries.
 * Most tests share one small novel and ask for things by identifier, by predicate or by position,
 * including identifiers that are absent. Two rules run through the cases: searches go in tree
 * order, so the first match wins, and results are copies that stay independent of the project they
 * came from.
 */
#include "model/tree/ProjectTree.h"
#include "support/TreeBuilders.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

using testing::block;
using testing::project;
using testing::section;

// Passing std::nullopt makes an illustration that has a brief but no picture yet, which
// firstPictureBlock has to skip.
Block illustration(std::string id, std::optional<std::string> image)
{
    auto b = block(std::move(id), "A brief", BlockKind::illustration);
    b.image = std::move(image);
    return b;
}

// part(chapter(scene), chapter), with a block at every level and review items and an entry.
Project novel()
{
    // The tree is built from the leaves up because each section takes its children by value.
    // Changing scene after chapter1 is made would not reach the project. The two chapters name no
    // kind and rely on the builder's default being a chapter.
    auto scene = section("sec_scene", {block("blk_deep", "Deep")}, {}, SectionKind::scene);
    auto chapter1 = section("sec_ch1", {block("blk_c1", "One")}, {scene});
    auto chapter2 = section("sec_ch2", {block("blk_c2", "Two")});
    auto part = section("sec_part", {block("blk_part", "Part")}, {chapter1, chapter2}, SectionKind::part);
    auto p = project({part});

    Comment comment;
    comment.id = "cmt_aaaaaaaa";
    Suggestion suggestion;
    suggestion.id = "sug_aaaaaaaa";
    // Reaches the block inside the finished project, by reference, so that the comment and
    // suggestion land in the tree and not in a local copy.
    auto& deep = p.sections[0].children[0].children[0].blocks[0];
    deep.comments.push_back(comment);
    deep.suggestions.push_back(suggestion);

    CodexEntry entry;
    entry.id = "ent_aaaaaaaa";
    // The attribute, beat, image and relation each carry an identifier of their own, which gives
    // the containsID test things that are present yet must not be reported.
    entry.attributes.push_back({"atr_aaaaaaaa", "eyes", "grey"});
    entry.beats.push_back({"bt_aaaaaaaa", "Meets", std::nullopt});
    entry.images.push_back({"img_aaaaaaaa", "f.png", ""});
    entry.relations.push_back({"rel_aaaaaaaa", "ent_aaaaaaaa", "self"});
    p.entries.push_back(entry);
    return p;
}

TEST(ProjectTree, emptyProjectFindsNothingButItself)
{
    const auto p = project({});
    EXPECT_FALSE(findSection(p, "sec_x"));
    EXPECT_FALSE(findBlock(p, "blk_x"));
    EXPECT_FALSE(sectionContainingBlock(p, "blk_x"));
    EXPECT_FALSE(findEntry(p, "ent_x"));
    EXPECT_FALSE(blockIDForComment(p, "cmt_x"));
    EXPECT_FALSE(blockIDForSuggestion(p, "sug_x"));
    EXPECT_FALSE(parentID(p, "sec_x"));
    EXPECT_FALSE(siblingIndex(p, "sec_x"));
    // The predicate accepts every section, so an empty result can come only from there being none
    // to offer.
    EXPECT_FALSE(firstSection(p, [](const Section&) { return true; }));
    EXPECT_TRUE(flatSections(p).empty());
    EXPECT_TRUE(containsID(p, p.id));
    EXPECT_FALSE(containsID(p, "sec_x"));
}

TEST(ProjectTree, containsIDDecidesByThePrefix)
{
    const auto p = novel();
    const struct {
        const char* id;
        bool contained;
    } cases[] = {
        {"prj_test2345", true},
        {"prj_other234", false},
        {"sec_scene", true},
        {"blk_deep", true},
        {"ent_aaaaaaaa", true},
        {"cmt_aaaaaaaa", true},
        {"sug_aaaaaaaa", true},
        {"sec_missing", false},
        // Held by the project, but never owned objects as far as the store is concerned.
        {"atr_aaaaaaaa", false},
        {"bt_aaaaaaaa", false},
        {"img_aaaaaaaa", false},
        {"rel_aaaaaaaa", false},
        // No "_": the whole identifier is the prefix.
        {"sec", false},
        // The prefix is compared exactly.
        {"SEC_scene", false},
        {"", false},
    };
    // Streaming the identifier into the message names the failing row, which the shared
    // expectation would not otherwise show.
    for (const auto& c : cases)
        EXPECT_EQ(containsID(p, c.id), c.contained) << c.id;

    // The project's own identifier matches as a whole, without needing a known prefix or even an
    // underscore.
    auto oddlyNamed = p;
    oddlyNamed.id = "whatever it is";
    EXPECT_TRUE(containsID(oddlyNamed, "whatever it is"));
}

TEST(ProjectTree, findsBlocksAtAnyDepthInTheirInnermostSection)
{
    const auto p = novel();
    ASSERT_TRUE(findBlock(p, "blk_deep"));
    EXPECT_EQ(findBlock(p, "blk_deep")->text, "Deep");
    // The part and the first chapter also enclose this block further up, but the answer is the
    // section whose own block list holds it.
    EXPECT_EQ(sectionContainingBlock(p, "blk_deep")->id, "sec_scene");

    const auto location = locateBlockInTree(p.sections, "blk_c2");
    ASSERT_TRUE(location);
    EXPECT_EQ(location->section.id, "sec_ch2");
    // The index is the block's position, from 0, in that section's own list and not in the whole
    // tree.
    EXPECT_EQ(location->index, 0);
    EXPECT_FALSE(locateBlockInTree(p.sections, "blk_missing"));
}

TEST(ProjectTree, firstMatchInTreeOrderWinsWhenIdentifiersRepeat)
{
    // A damaged file: the same identifiers twice. Own blocks come before the children's, a section
    // before its children, earlier siblings before later ones.
    const auto p = project({
        section("sec_dup", {block("blk_a", "own"), block("blk_dup", "first")},
            {section("sec_dup", {block("blk_a", "child")})}),
        section("sec_dup", {block("blk_dup", "second")}),
    });
    // "blk_a" is both in the first section and in its child, and the section's own block wins.
    // "blk_dup" stands second in the first section, hence index 1 below, and the later sibling's
    // copy is not reached.
    EXPECT_EQ(findBlock(p, "blk_a")->text, "own");
    EXPECT_EQ(findBlock(p, "blk_dup")->text, "first");
    EXPECT_EQ(locateBlockInTree(p.sections, "blk_dup")->index, 1);
    EXPECT_EQ(findSection(p, "sec_dup")->blocks.size(), 2u);
    EXPECT_EQ(findSection(p, "sec_dup")->children.size(), 1u);
    // The first "sec_dup" is at the top level, so there is no parent, even though the nested one
    // sits inside a section of that same name.
    EXPECT_FALSE(parentID(p, "sec_dup"));
    EXPECT_EQ(siblingIndex(p, "sec_dup"), 0);
}

TEST(ProjectTree, outlineHasDepthsAndParents)
{
    // The project is a temporary that is gone after this line. The rows stay usable because each
    // holds its own copy of its section.
    const auto outline = flatSections(novel());
    // Has to stop the test on a mismatch, as the loop below indexes the four expected rows by the
    // outline's size.
    ASSERT_EQ(outline.size(), 4u);
    const struct {
        const char* id;
        std::int64_t depth;
        std::optional<std::string> parent;
    } expected[] = {
        {"sec_part", 0, std::nullopt},
        {"sec_ch1", 1, "sec_part"},
        {"sec_scene", 2, "sec_ch1"},
        {"sec_ch2", 1, "sec_part"},
    };
    for (std::size_t i = 0; i < outline.size(); ++i) {
        EXPECT_EQ(outline[i].id(), expected[i].id);
        EXPECT_EQ(outline[i].depth, expected[i].depth) << expected[i].id;
        EXPECT_EQ(outline[i].parentID, expected[i].parent) << expected[i].id;
    }
    EXPECT_EQ(outline[1].section.children.size(), 1u) << "a row holds the whole subtree";
}

TEST(ProjectTree, parentsAndSiblingIndexes)
{
    const auto p = novel();
    EXPECT_FALSE(parentID(p, "sec_part")) << "top level";
    EXPECT_FALSE(parentID(p, "sec_missing")) << "not in the tree";
    EXPECT_EQ(parentID(p, "sec_scene"), "sec_ch1");
    EXPECT_EQ(siblingIndex(p, "sec_part"), 0);
    EXPECT_EQ(siblingIndex(p, "sec_ch2"), 1);
    EXPECT_EQ(siblingIndex(p, "sec_scene"), 0);
    EXPECT_FALSE(siblingIndex(p, "sec_missing"));
}

TEST(ProjectTree, containsSectionLooksOnlyBelow)
{
    // Copies the part out of a temporary project. Binding a reference here instead would leave it
    // dangling once the statement ends.
    const auto part = novel().sections[0];
    EXPECT_FALSE(containsSection(part, "sec_part"));
    EXPECT_TRUE(containsSection(part, "sec_ch2"));
    EXPECT_TRUE(containsSection(part, "sec_scene"));
    EXPECT_FALSE(containsSection(part, "sec_missing"));
}

TEST(ProjectTree, firstPictureBlockPrefersTheSectionsOwnIllustrations)
{
    auto paragraphWithFile = block("blk_p", "text");
    // A file name on a paragraph does not make it a picture block; the last check in this test has
    // nothing else to find.
    paragraphWithFile.image = "stray.png";
    const auto child = section("sec_child", {illustration("blk_child", "child.png")});

    // With a stray file on a paragraph and an illustration without an image, the section has no
    // picture of its own, so the search moves on to the child.
    auto s = section("sec_s", {paragraphWithFile, illustration("blk_empty", std::nullopt)}, {child});
    EXPECT_EQ(firstPictureBlock(s)->id, "blk_child");

    // Added last, yet it beats the child's picture, because own blocks are searched before any
    // children.
    s.blocks.push_back(illustration("blk_own", "own.png"));
    EXPECT_EQ(firstPictureBlock(s)->id, "blk_own");

    EXPECT_FALSE(firstPictureBlock(section("sec_none", {paragraphWithFile})));
}

TEST(ProjectTree, reviewItemsGiveTheirBlock)
{
    const auto p = novel();
    EXPECT_EQ(blockIDForComment(p, "cmt_aaaaaaaa"), "blk_deep");
    EXPECT_EQ(blockIDForSuggestion(p, "sug_aaaaaaaa"), "blk_deep");
    EXPECT_FALSE(blockIDForComment(p, "cmt_missing"));
    EXPECT_FALSE(blockIDForComment(p, "sug_aaaaaaaa")) << "a suggestion is no comment";
}

TEST(ProjectTree, entriesAndSectionTests)
{
    const auto p = novel();
    EXPECT_EQ(findEntry(p, "ent_aaaaaaaa")->attributes.size(), 1u);
    EXPECT_FALSE(findEntry(p, "ent_missing"));
    const auto scene = firstSection(p, [](const Section& s) { return s.kind == SectionKind::scene; });
    EXPECT_EQ(scene->id, "sec_scene");
    const auto chapter
        = firstSectionInTree(p.sections, [](const Section& s) { return s.kind == SectionKind::chapter; });
    // Both chapters satisfy the predicate; the first in tree order is returned.
    EXPECT_EQ(chapter->id, "sec_ch1");
}

TEST(ProjectTree, resultsAreCopiesThatNeverChangeWithTheProject)
{
    auto p = novel();
    // Both copies are taken before any edit. The test then edits in each direction: first the
    // found copy, checking the project, then the project, checking the outline.
    const auto outline = flatSections(p);
    auto found = findSection(p, "sec_scene");

    found->title = "Changed copy";
    found->blocks[0].text = "Changed copy";
    EXPECT_EQ(findSection(p, "sec_scene")->title, "");
    EXPECT_EQ(findBlock(p, "blk_deep")->text, "Deep");

    p.sections[0].children[0].children[0].blocks[0].text = "Changed project";
    // Row 2 is the scene itself and row 0 the part that contains it. Each carries a separate copy
    // of the block, so both are checked.
    EXPECT_EQ(outline[2].section.blocks[0].text, "Deep");
    EXPECT_EQ(outline[0].section.children[0].children[0].blocks[0].text, "Deep");
}

} // namespace
} // namespace vellory
