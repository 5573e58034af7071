/*
 * Checks the functions that edit blocks and sections inside a project's tree. A test builds a
 * small project, applies an edit to a block addressed by section path and index, or by identifier,
 * and compares the outcome and the remaining identifiers and texts with what it expects. Many
 * tests walk a table of cases and build a fresh project for each one, so no case sees the edits of
 * another. The path constants and the scene helper describe the shape of the shared sample tree
 * and have to change together with it.
 */
#include "model/tree/ProjectTree.h"
#include "model/tree/BlockEdits.h"
#include "model/tree/SectionWalker.h"
#include "platform/text/Text.h"
#include "support/TreeBuilders.h"

#include <gtest/gtest.h>

#include <functional>

namespace vellory {
namespace {

using testing::block;
using testing::idsOf;
using testing::project;
using testing::section;
using testing::textsOf;

using Strings = std::vector<std::string>;

// part(chapter(scene with three blocks), chapter)
Project tree()
{
    auto scene = section("sec_scene",
        {block("blk_a", "Alpha"), block("blk_b", "Beta"), block("blk_c", "Gamma")}, {}, SectionKind::scene);
    auto chapter1 = section("sec_ch1", {block("blk_c1", "One")}, {scene});
    auto chapter2 = section("sec_ch2", {block("blk_c2", "Two")});
    return project(
        {section("sec_part", {block("blk_part", "Part")}, {chapter1, chapter2}, SectionKind::part)});
}

// Follows the same steps as scenePath, so it fits projects that still have the shape of tree().
// The result refers into the project passed in and lives no longer than it.
const Section& scene(const Project& p)
{
    return p.sections[0].children[0].children[0];
}

// The paths of tree()'s sections.
const SectionPath part {0};
const SectionPath chapter1 {0, 0};
const SectionPath scenePath {0, 0, 0};
const SectionPath chapter2 {0, 1};
// One path that leads nowhere in it.
const SectionPath missing {7};

// Nothing is checked here, which lets tests build paths that lead past the end, such as
// at(scenePath, 3) for a scene of three blocks.
BlockPath at(SectionPath section, std::size_t index)
{
    return BlockPath {std::move(section), index};
}

// Whatever the edit, a target that is not there must be reported and must leave the project equal
// to the copy taken before. A new edit function belongs in one of the two tables below.
TEST(BlockEdits, aMissingTargetChangesNothing)
{
    using Edit = std::function<bool(CowList<Section>&, const BlockPath&)>;
    const auto notFound = [](EditOutcome outcome) { return outcome == EditOutcome::notFound; };
    // The edits report a miss in two ways, as EditOutcome::notFound or as an empty optional. The
    // lambdas turn both into true, so one loop can check them all.
    const std::vector<std::pair<const char*, Edit>> byPath = {
        {"setBlockText", [&](auto& s, auto& p) { return notFound(setBlockTextAt(s, p, "x")); }},
        {"updateBlock",
            [&](auto& s, auto& p) { return notFound(updateBlockAt(s, p, BlockKind::note, "x")); }},
        {"setPicture", [&](auto& s, auto& p) { return notFound(setBlockPictureFileAt(s, p, "a.png")); }},
        {"removePicture", [&](auto& s, auto& p) { return notFound(removeBlockPictureAt(s, p)); }},
        {"setShape", [&](auto& s, auto& p) { return notFound(setBlockShapeAt(s, p, PictureShape::square)); }},
        {"changeComment",
            [&](auto& s, auto& p) {
                return notFound(changeCommentAt(s, p, "cmt_x", [](Block&, std::size_t) {}));
            }},
        {"appendComment", [&](auto& s, auto& p) { return notFound(appendCommentAt(s, p, Comment {})); }},
        {"appendSuggestion",
            [&](auto& s, auto& p) { return notFound(appendSuggestionAt(s, p, Suggestion {})); }},
        {"accept", [&](auto& s, auto& p) { return notFound(acceptSuggestionAt(s, p, "sug_x", false)); }},
        {"reject", [&](auto& s, auto& p) { return notFound(rejectSuggestionAt(s, p, "sug_x")); }},
        {"remove", [](auto& s, auto& p) { return !removeBlockAt(s, p).has_value(); }},
        {"split", [](auto& s, auto& p) { return !splitBlockAt(s, p, 1, std::nullopt).has_value(); }},
        {"illustrate",
            [&](auto& s, auto& p) {
                return notFound(placeIllustrationAt(s, p, BlockPlacement::before("blk_a"), block("blk_ill")));
            }},
        {"join", [](auto& s, auto& p) { return !joinWithPreviousAt(s, p).has_value(); }},
        {"move", [&](auto& s, auto& p) { return notFound(moveBlockAt(s, p, scenePath, 0)); }},
    };
    // A section that is not there, and indexes that no correct caller passes.
    for (const auto& [name, edit] : byPath) {
        // Three different misses: a root section that does not exist, an index one past the
        // scene's last block (0 to 2 are taken), and a path one level below the scene, which has
        // no children.
        for (const auto& path : {at(missing, 1), at(scenePath, 3), at({0, 0, 0, 0}, 0)}) {
            auto p = tree();
            const auto before = p;
            EXPECT_TRUE(edit(p.sections, path)) << name << " " << path.section.size() << " " << path.index;
            EXPECT_EQ(p, before) << name;
        }
    }

    using SectionEdit = std::function<EditOutcome(CowList<Section>&, const SectionPath&)>;
    // These take a section as their target. "move into" starts from a block that does exist, so
    // the comparison with the copy also shows that the block is not taken out of its old place
    // before the target is found missing.
    const std::vector<std::pair<const char*, SectionEdit>> bySection = {
        {"append", [](auto& s, auto& p) { return appendBlockAt(s, p, block("blk_new")); }},
        {"insert", [](auto& s, auto& p) { return insertBlocksAt(s, p, 0, {block("blk_new")}); }},
        {"move into", [](auto& s, auto& p) { return moveBlockAt(s, at(scenePath, 0), p, 0); }},
    };
    for (const auto& [name, edit] : bySection) {
        auto p = tree();
        const auto before = p;
        EXPECT_EQ(edit(p.sections, missing), EditOutcome::notFound) << name;
        EXPECT_EQ(p, before) << name;
    }
    auto empty = project({});
    EXPECT_EQ(appendBlockAt(empty.sections, {0}, block("blk_new")), EditOutcome::notFound);
    // An empty path names no section: the list of root sections cannot hold blocks itself.
    EXPECT_EQ(appendBlockAt(empty.sections, {}, block("blk_new")), EditOutcome::notFound);
}

TEST(BlockEdits, genericWalkersGiveTheEditsResultOrNothing)
{
    auto p = tree();
    // The lambda's return value comes back in an optional, which keeps "not found" apart from a
    // real result of 0. "Beta" gives 4, and an unknown identifier gives nullopt without a size.
    EXPECT_EQ(modifyBlock(p, "blk_b", [](Block& b) { return b.text.str().size(); }), 4u);
    EXPECT_EQ(modifyBlock(p, "blk_missing", [](Block& b) { return b.text.str().size(); }), std::nullopt);
    EXPECT_EQ(modifySection(p, "sec_ch2", [](Section& s) { return s.blocks.size(); }), 1u);
    EXPECT_EQ(modifySection(p, "sec_missing", [](Section& s) { return s.blocks.size(); }), std::nullopt);
    // The edit goes by path and the check below by identifier, so this also confirms that index 2
    // of the scene is "blk_c".
    EXPECT_EQ(editBlockAt(p.sections, at(scenePath, 2), [](Block& b) { b.kind = BlockKind::note; }),
        EditOutcome::done);
    EXPECT_EQ(findBlock(p, "blk_c")->kind, BlockKind::note);

    // Changes the section first and throws afterwards, to show what is left behind when an edit
    // fails halfway.
    const auto failing = [](Section& s) {
        s.title = "Changed before failing";
        throw std::runtime_error("No.");
    };
    // The exception reaches the caller and the new title stays in the tree, as nothing is rolled
    // back. Code that needs the old state after a failure has to edit a copy.
    EXPECT_THROW(modifySectionInTree(p.sections, "sec_scene", failing), std::runtime_error);
    EXPECT_EQ(findSection(p, "sec_scene")->title, "Changed before failing") << "the caller discards its copy";
}

TEST(BlockEdits, onlyTheFirstOfTwoSectionsWithOneIdentifierChanges)
{
    // The blocks have different identifiers although their sections share one, so the checks can
    // tell which of the two sections was reached.
    auto p = project(
        {section("sec_dup", {block("blk_1", "first")}), section("sec_dup", {block("blk_2", "second")})});
    ASSERT_EQ(
        setBlockTextAt(p.sections, *blockPathInTree(p.sections, "blk_1"), "changed"), EditOutcome::done);
    // The lambda returns nothing, yet the call still gives a result that tests as true when the
    // section was found.
    ASSERT_TRUE(modifySection(p, "sec_dup", [](Section& s) { s.title = "first"; }));
    EXPECT_EQ(p.sections[0].blocks[0].text, "changed");
    EXPECT_EQ(p.sections[1].blocks[0].text, "second");
    EXPECT_EQ(p.sections[0].title, "first");
    EXPECT_EQ(p.sections[1].title, "");
}

// Copies of a project share their storage until one is changed, and an edit should then copy just
// the lists on the way to the changed block. Comparing values would not notice needless copying,
// so the test asks whether storage is still shared.
TEST(BlockEdits, anEditDeepDownLeavesEverythingElseSharedAndEqual)
{
    const auto before = tree();
    auto p = before;
    ASSERT_EQ(setBlockTextAt(p.sections, at(scenePath, 1), "Changed"), EditOutcome::done);
    EXPECT_EQ(scene(p).blocks[1].text, "Changed");

    // This local hides the path constant of the same name for the rest of the test.
    const auto& part = p.sections[0];
    const auto& oldPart = before.sections[0];
    EXPECT_TRUE(part.blocks.sharesStorageWith(oldPart.blocks)) << "an ancestor's own blocks";
    EXPECT_TRUE(part.children[0].blocks.sharesStorageWith(oldPart.children[0].blocks));
    EXPECT_TRUE(part.children[1].blocks.sharesStorageWith(oldPart.children[1].blocks)) << "a sibling";
    EXPECT_TRUE(part.children[1].children.sharesStorageWith(oldPart.children[1].children));
    EXPECT_EQ(part.children[1], oldPart.children[1]);
    // The scene's list of blocks had to be copied for the edit, but the text of the untouched
    // block in it is still shared with the old project.
    EXPECT_TRUE(scene(p).blocks[0].text.sharesStorageWith(scene(before).blocks[0].text));
    EXPECT_EQ(scene(before).blocks[1].text, "Beta") << "the old copy never changes";
}

// Setting a text that is already there counts as done, not as a miss. The root list must still be
// shared afterwards, which would fail if the edit asked for write access before comparing the
// texts.
TEST(BlockEdits, typingTheSameTextLeavesTheTreeUntouched)
{
    const auto before = tree();
    auto p = before;
    EXPECT_EQ(setBlockTextAt(p.sections, at(scenePath, 1), "Beta"), EditOutcome::done);
    EXPECT_TRUE(p.sections.sharesStorageWith(before.sections));
}

TEST(BlockEdits, updatingKindAndText)
{
    auto picture = block("blk_pic", "Brief", BlockKind::illustration);
    picture.image = "p.png";
    picture.shape = PictureShape::portrait;
    // An empty kind or text means "leave as it is". A scene break holds no text: turning a
    // paragraph into one drops "Old" and the text passed along, and text given to an existing
    // break is dropped too, while a break that becomes a paragraph in the same edit keeps the new
    // text.
    const struct {
        const char* name;
        Block start;
        std::optional<BlockKind> kind;
        std::optional<std::string> text;
        BlockKind kindAfter;
        const char* textAfter;
    } cases[] = {
        {"text only", block("blk_1", "Old"), std::nullopt, "New", BlockKind::paragraph, "New"},
        {"kind only", block("blk_1", "Old"), BlockKind::heading, std::nullopt, BlockKind::heading, "Old"},
        {"to a scene break with text", block("blk_1", "Old"), BlockKind::sceneBreak, "Dropped",
            BlockKind::sceneBreak, ""},
        {"text for a scene break", block("blk_1", "", BlockKind::sceneBreak), std::nullopt, "Dropped",
            BlockKind::sceneBreak, ""},
        {"scene break to paragraph with text", block("blk_1", "", BlockKind::sceneBreak),
            BlockKind::paragraph, "Kept", BlockKind::paragraph, "Kept"},
        {"illustration to paragraph", picture, BlockKind::paragraph, std::nullopt, BlockKind::paragraph,
            "Brief"},
    };
    // Picture file and shape are compared with the starting block, so an illustration that becomes
    // a paragraph must still carry "p.png" and its portrait shape.
    for (const auto& c : cases) {
        auto b = c.start;
        applyBlockEdit(b, c.kind, c.text);
        EXPECT_EQ(b.kind, c.kindAfter) << c.name;
        EXPECT_EQ(b.text, c.textAfter) << c.name;
        EXPECT_EQ(b.image, c.start.image) << c.name;
        EXPECT_EQ(b.shape, c.start.shape) << c.name;
    }
}

TEST(BlockEdits, picturesAndShapes)
{
    auto p = project({section("sec_s", {block("blk_pic", "Brief", BlockKind::illustration)})});
    // The steps build on one another. The shape is set before there is a picture, must outlast the
    // picture's removal, and goes when it is set to nullopt itself.
    ASSERT_EQ(setBlockShapeAt(p.sections, at({0}, 0), PictureShape::square), EditOutcome::done);
    ASSERT_EQ(setBlockPictureFileAt(p.sections, at({0}, 0), "a.png"), EditOutcome::done);
    EXPECT_EQ(p.sections[0].blocks[0].image, "a.png");
    ASSERT_EQ(removeBlockPictureAt(p.sections, at({0}, 0)), EditOutcome::done);
    EXPECT_FALSE(p.sections[0].blocks[0].image);
    EXPECT_EQ(p.sections[0].blocks[0].shape, PictureShape::square);
    ASSERT_EQ(setBlockShapeAt(p.sections, at({0}, 0), std::nullopt), EditOutcome::done);
    EXPECT_FALSE(p.sections[0].blocks[0].shape);
}

TEST(BlockEdits, insertPositionsAreClamped)
{
    // For the scene's three blocks -5 counts as 0, while 10 and a missing index both mean the end.
    // Several blocks go in as a run in their given order: at 1, "blk_n" lands at 1 and "blk_m" at
    // 2. An empty list is a success that changes nothing.
    const struct {
        std::optional<std::int64_t> index;
        Strings blocks;
        Strings expected;
    } cases[] = {
        {-5, {"blk_n"}, {"blk_n", "blk_a", "blk_b", "blk_c"}},
        {10, {"blk_n"}, {"blk_a", "blk_b", "blk_c", "blk_n"}},
        {std::nullopt, {"blk_n"}, {"blk_a", "blk_b", "blk_c", "blk_n"}},
        {1, {"blk_n", "blk_m"}, {"blk_a", "blk_n", "blk_m", "blk_b", "blk_c"}},
        {1, {}, {"blk_a", "blk_b", "blk_c"}},
    };
    for (const auto& c : cases) {
        auto p = tree();
        std::vector<Block> blocks;
        for (const auto& id : c.blocks)
            blocks.push_back(block(id));
        ASSERT_EQ(insertBlocksAt(p.sections, scenePath, c.index, blocks), EditOutcome::done);
        // In the messages -99 stands for a missing index, here and in the test of moves.
        EXPECT_EQ(idsOf(scene(p).blocks), c.expected) << c.index.value_or(-99);
    }

    auto p = project({section("sec_s", {block("blk_a"), block("blk_b")}),
        section("sec_t", {block("blk_n"), block("blk_m"), block("blk_f")})});
    // The source is index 0 three times because every move takes the first block away and the next
    // one slides up. The target grows from a, b to a, b, n, then a, b, n, m with 99 cut to the
    // end, then f, a, b, n, m with -4 raised to 0.
    ASSERT_EQ(moveBlockAt(p.sections, at({1}, 0), {0}, std::nullopt), EditOutcome::done);
    ASSERT_EQ(moveBlockAt(p.sections, at({1}, 0), {0}, 99), EditOutcome::done);
    ASSERT_EQ(moveBlockAt(p.sections, at({1}, 0), {0}, -4), EditOutcome::done);
    EXPECT_EQ(idsOf(p.sections[0].blocks), (Strings {"blk_f", "blk_a", "blk_b", "blk_n", "blk_m"}));
}

// Within one section the index names a gap in the list as it stands with the block still in it.
// Moving "blk_a" to 2 means before "blk_c"; once "blk_a" is out that gap is at 1, giving b, a, c,
// d. For "blk_b" both 1 and 2 are the gaps beside itself, so nothing moves.
TEST(BlockEdits, movingABlockCountsPositionsBeforeTheMove)
{
    const struct {
        const char* block;
        std::optional<std::int64_t> index;
        Strings expected;
    } cases[] = {
        {"blk_a", 2, {"blk_b", "blk_a", "blk_c", "blk_d"}},
        {"blk_b", 3, {"blk_a", "blk_c", "blk_b", "blk_d"}},
        {"blk_d", 0, {"blk_d", "blk_a", "blk_b", "blk_c"}},
        {"blk_b", 1, {"blk_a", "blk_b", "blk_c", "blk_d"}},
        {"blk_b", 2, {"blk_a", "blk_b", "blk_c", "blk_d"}},
        {"blk_a", std::nullopt, {"blk_b", "blk_c", "blk_d", "blk_a"}},
    };
    for (const auto& c : cases) {
        auto p
            = project({section("sec_s", {block("blk_a"), block("blk_b"), block("blk_c"), block("blk_d")})});
        const auto from = *blockPathInTree(p.sections, c.block);
        ASSERT_EQ(moveBlockAt(p.sections, from, {0}, c.index), EditOutcome::done);
        EXPECT_EQ(idsOf(p.sections[0].blocks), c.expected) << c.block << " to " << c.index.value_or(-99);
    }

    auto p = tree();
    // Between sections there is no such shift, as the removal does not touch the target's
    // positions. The index -1 becomes 0, and the chapter that gave up its last block stays in the
    // tree, empty.
    ASSERT_EQ(
        moveBlockAt(p.sections, *blockPathInTree(p.sections, "blk_c2"), scenePath, -1), EditOutcome::done);
    EXPECT_EQ(idsOf(scene(p).blocks), (Strings {"blk_c2", "blk_a", "blk_b", "blk_c"}));
    EXPECT_TRUE(findSection(p, "sec_ch2")->blocks.empty());
}

TEST(BlockEdits, splittingKeepsBothHalvesUntrimmed)
{
    // The space stays with the tail, so head and tail joined give the old text again. Offsets
    // outside the eleven characters are clamped: -3 acts as 0 and 50 as 11, and both still make a
    // second block, with one half empty.
    const struct {
        std::int64_t offset;
        const char* head;
        const char* tail;
    } cases[] = {
        {5, "Hello", " world"},
        {0, "", "Hello world"},
        {-3, "", "Hello world"},
        {50, "Hello world", ""},
    };
    for (const auto& c : cases) {
        auto p = project({section("sec_s", {block("blk_a", "Hello world", BlockKind::heading)})});
        // A comment on the block before the split shows where comments go: it stays with the head,
        // which keeps the old block's place, and the new block starts without any.
        Comment comment;
        comment.id = "cmt_1";
        p.sections[0].blocks[0].comments.push_back(comment);
        // The returned block is compared with the one at index 1, so callers can use its
        // identifier straight away to find the tail.
        const auto made = *splitBlockAt(p.sections, at({0}, 0), c.offset, std::nullopt);
        EXPECT_EQ(textsOf(p.sections[0].blocks), (Strings {c.head, c.tail})) << c.offset;
        EXPECT_EQ(p.sections[0].blocks[1], made);
        EXPECT_EQ(made.kind, BlockKind::heading) << "a heading splits into two headings";
        EXPECT_EQ(made.id.substr(0, 4), "blk_");
        EXPECT_TRUE(made.comments.empty());
        EXPECT_EQ(p.sections[0].blocks[0].comments.size(), 1u);
    }
    auto p = project({section("sec_s", {block("blk_a", "")})});
    // A kind passed in replaces the inherited one for the new block. Even an empty text splits,
    // into two empty blocks.
    EXPECT_EQ(splitBlockAt(p.sections, at({0}, 0), 0, BlockKind::quote)->kind, BlockKind::quote);
    EXPECT_EQ(textsOf(p.sections[0].blocks), (Strings {"", ""}));
}

// Every UTF-16 offset into these texts, also those inside a character, gives two halves that are
// whole text and together the original: a cut moves back to where the character begins.
TEST(BlockEdits, splittingNeverCutsACharacter)
{
    const struct {
        const char* text;
        Strings heads; // at offsets 0, 1, 2, …
    } cases[] = {
        {"a😀b", {"", "a", "a", "a😀", "a😀b"}},
        {"x👩‍👩‍👧y",
            {"", "x", "x", "x", "x", "x", "x", "x", "x", "x👩‍👩‍👧", "x👩‍👩‍👧y"}},
        {"e\u0301e", {"", "", "e\u0301", "e\u0301e"}},
    };
    for (const auto& c : cases) {
        // Makes sure a row lists a head for each offset from 0 to the text's length, so that a
        // miscounted row stops the test here and not in a confusing mismatch below.
        ASSERT_EQ(text::utf16Length(c.text) + 1, static_cast<std::int64_t>(c.heads.size())) << c.text;
        for (std::int64_t offset = 0; offset < static_cast<std::int64_t>(c.heads.size()); ++offset) {
            auto p = project({section("sec_s", {block("blk_a", c.text)})});
            const auto made = *splitBlockAt(p.sections, at({0}, 0), offset, std::nullopt);
            const std::string head(p.sections[0].blocks[0].text.str());
            EXPECT_EQ(head, c.heads[static_cast<std::size_t>(offset)]) << c.text << " at " << offset;
            // Equal halves are not enough of a check, since bytes cut in the middle of a character
            // would also join up to the original again.
            EXPECT_TRUE(text::isValidUTF8(head));
            EXPECT_TRUE(text::isValidUTF8(made.text.str()));
            EXPECT_EQ(head + std::string(made.text.str()), c.text);
        }
    }
}

// What a section holds after an illustration was placed in it, as two lists in block order: entry
// i of both describes the same block.
struct Placed {
    Strings ids;
    Strings texts;
};

// Places a picture into a section with a single quote block and reports what is there afterwards.
// The block is a quote so that a part split off from it can be seen to have inherited its kind.
Placed placeInside(const char* text, std::int64_t offset)
{
    auto p = project({section("sec_s", {block("blk_t", text, BlockKind::quote)})});
    auto picture = block("blk_ill", "Brief", BlockKind::illustration);
    // Not an ASSERT, because that returns without a value and this function has to return one.
    EXPECT_EQ(placeIllustrationAt(p.sections, at({0}, 0), BlockPlacement::inside("blk_t", offset), picture),
        EditOutcome::done);
    const auto& blocks = p.sections[0].blocks;
    Placed placed {{}, textsOf(blocks)};
    for (const auto& b : blocks) {
        // The identifier of a split-off block is made during the edit and differs between runs, so
        // the tables name it "new". Its 12 characters are "blk_" and eight more.
        placed.ids.push_back(b.id == "blk_t" || b.id == "blk_ill" ? b.id : "new");
        if (placed.ids.back() == "new") {
            EXPECT_EQ(b.kind, BlockKind::quote);
            EXPECT_EQ(b.id.size(), 12u);
        }
    }
    return placed;
}

// Unlike a plain split, this drops the white space at the cut and makes no block for a half that
// would be empty. The original block keeps its identifier and holds the head, or the tail when
// there is no head.
TEST(BlockEdits, anIllustrationInsideATextSplitsItAroundThePicture)
{
    // "one two" cut at 3 gives "one" and " two", cut at 4 "one " and "two"; trimmed at the cut,
    // both read the same. At 0 in " one two" there is no head, so the picture comes first and the
    // old block keeps "one two". A text of nothing but spaces has two empty halves: the picture
    // goes before it and the block stays, emptied.
    const struct {
        const char* text;
        std::int64_t offset;
        Strings ids;
        Strings texts;
    } cases[] = {
        {"one two", 3, {"blk_t", "blk_ill", "new"}, {"one", "Brief", "two"}},
        {"one two", 4, {"blk_t", "blk_ill", "new"}, {"one", "Brief", "two"}},
        {" one two", 0, {"blk_ill", "blk_t"}, {"Brief", "one two"}},
        {"one two ", 8, {"blk_t", "blk_ill"}, {"one two", "Brief"}},
        {"one two", 99, {"blk_t", "blk_ill"}, {"one two", "Brief"}},
        {"one two", -4, {"blk_ill", "blk_t"}, {"Brief", "one two"}},
        // Only the white space next to the cut goes.
        {" Hi ", 2, {"blk_t", "blk_ill", "new"}, {" H", "Brief", "i "}},
        {"one\n\u2003two", 3, {"blk_t", "blk_ill", "new"}, {"one", "Brief", "two"}},
        {"", 0, {"blk_ill", "blk_t"}, {"Brief", ""}},
        {"   ", 1, {"blk_ill", "blk_t"}, {"Brief", ""}},
        // Inside a character the cut moves back to where it begins.
        {"a😀b", 2, {"blk_t", "blk_ill", "new"}, {"a", "Brief", "😀b"}},
        {"a👩‍👩‍👧b", 4, {"blk_t", "blk_ill", "new"}, {"a", "Brief", "👩‍👩‍👧b"}},
        {"ae\u0301", 2, {"blk_t", "blk_ill", "new"}, {"a", "Brief", "e\u0301"}},
    };
    for (const auto& c : cases) {
        const auto placed = placeInside(c.text, c.offset);
        EXPECT_EQ(placed.ids, c.ids) << '"' << c.text << "\" at " << c.offset;
        EXPECT_EQ(placed.texts, c.texts) << '"' << c.text << "\" at " << c.offset;
    }
}

TEST(BlockEdits, anIllustrationBeforeOrAfterABlock)
{
    // The index in the path is that of the block named in the placement: before puts the picture
    // at that index, after at the next one. A placement at the end of a section is reported as
    // done but adds nothing here, so the scene keeps its three blocks.
    const struct {
        BlockPlacement placement;
        std::size_t index;
        Strings expected;
    } cases[] = {
        {BlockPlacement::before("blk_b"), 1, {"blk_a", "blk_ill", "blk_b", "blk_c"}},
        {BlockPlacement::after("blk_b"), 1, {"blk_a", "blk_b", "blk_ill", "blk_c"}},
        {BlockPlacement::after("blk_c"), 2, {"blk_a", "blk_b", "blk_c", "blk_ill"}},
        {BlockPlacement::end("sec_scene"), 0, {"blk_a", "blk_b", "blk_c"}},
    };
    for (const auto& c : cases) {
        auto p = tree();
        ASSERT_EQ(placeIllustrationAt(p.sections, at(scenePath, c.index), c.placement, block("blk_ill")),
            EditOutcome::done);
        EXPECT_EQ(idsOf(scene(p).blocks), c.expected) << c.placement.id;
    }
    // Adding to the end of a section goes through appendBlockAt, which needs no neighbouring block
    // and so works in an empty section.
    auto p = project({section("sec_empty")});
    ASSERT_EQ(appendBlockAt(p.sections, {0}, block("blk_ill")), EditOutcome::done);
    EXPECT_EQ(idsOf(p.sections[0].blocks), (Strings {"blk_ill"}));
}

TEST(BlockEdits, joiningRunsTheTextsTogetherAndReturnsTheJoinPointInUTF16)
{
    auto p = project(
        {section("sec_s", {block("blk_a", "Hello"), block("blk_b", " world"), block("blk_c", "!")})});
    // Both blocks get a comment, and the second a suggestion too, to show that joining carries
    // over what was attached to the block that disappears.
    Comment first, second;
    first.id = "cmt_1";
    second.id = "cmt_2";
    Suggestion suggestion;
    suggestion.id = "sug_1";
    p.sections[0].blocks[0].comments.push_back(first);
    p.sections[0].blocks[1].comments.push_back(second);
    p.sections[0].blocks[1].suggestions.push_back(suggestion);

    const auto point = joinWithPreviousAt(p.sections, at({0}, 1));
    // The join point names the surviving block and the offset where the second text begins:
    // "Hello" is five units long, so a cursor put at 5 stands before " world". Nothing is inserted
    // or trimmed between the texts.
    EXPECT_EQ(point, (JoinPoint {"blk_a", 5}));
    EXPECT_EQ(textsOf(p.sections[0].blocks), (Strings {"Hello world", "!"}));
    EXPECT_EQ(p.sections[0].blocks[0].comments.size(), 2u);
    // The comments of the joined block follow those already there, so the order of the text is
    // kept.
    EXPECT_EQ(p.sections[0].blocks[0].comments[1].id, "cmt_2");
    EXPECT_EQ(p.sections[0].blocks[0].suggestions[0].id, "sug_1");

    // The offset is 3, one unit for "é" and two for the emoji; counted in UTF-8 bytes it would be
    // 6. The joined block stays a heading, as the kind comes from the first of the two.
    auto emoji = project({section("sec_s", {block("blk_a", "é😀", BlockKind::heading), block("blk_b", "x")})});
    EXPECT_EQ(joinWithPreviousAt(emoji.sections, at({0}, 1)), (JoinPoint {"blk_a", 3}));
    EXPECT_EQ(emoji.sections[0].blocks[0].kind, BlockKind::heading);

    const auto before = p;
    // Joining works within one section, and a first block is answered with an empty optional and
    // an unchanged project.
    EXPECT_FALSE(joinWithPreviousAt(p.sections, at({0}, 0))) << "the first block has nothing before it";
    EXPECT_EQ(p, before);
}

} // namespace
} // namespace vellory
