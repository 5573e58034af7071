/*
 * Checks what the store's block operations do to a project: inserting, editing, splitting, moving,
 * joining and deleting blocks, with their refusals, undo names, backups and change notices. Tests
 * run an operation through step() or straight on the store and read the result back through the
 * fixture's helpers. Before a call that should change nothing, they flush unsaved changes, clear
 * the undo stack where it matters, and keep a copy of the projects for expectUntouched(). Many
 * expectations rest on the starting order of sec_one: blk_hello, blk_break, blk_brief, blk_emoji.
 */
#include "model/file/ProjectFile.h"
#include "model/tree/ProjectTree.h"
#include "platform/files/FileError.h"
#include "store/BlockOperations.h"
#include "store/OperationsFixture.h"
#include "store/PictureOperations.h"
#include "store/ReviewOperations.h"
#include "store/SectionOperations.h"

#include <gtest/gtest.h>

using namespace storetest;
namespace fs = std::filesystem;

namespace {

class BlockOperationsTest : public OperationsTest {
protected:
    std::vector<std::string> texts(std::string_view sectionID) const
    {
        std::vector<std::string> texts;
        const auto section = *findSection(project(), sectionID);
        for (const auto& block : section.blocks)
            texts.emplace_back(block.text.str());
        return texts;
    }

    // Gives the block IDs in page order. The lookup is dereferenced without a check, so the
    // section must exist.
    std::vector<std::string> ids(std::string_view sectionID) const
    {
        std::vector<std::string> ids;
        const auto section = *findSection(project(), sectionID);
        for (const auto& block : section.blocks)
            ids.push_back(block.id);
        return ids;
    }

    // Returns a copy, so a test can hold it across later operations. The block must exist; tests
    // that expect it to be gone use findBlock directly.
    Block blockNamed(std::string_view id) const { return *findBlock(project(), id); }

    // A section of its own holding one block with the text.
    void putBlock(std::string text, BlockKind kind = BlockKind::paragraph)
    {
        // The block's ID is fixed, so a test that calls this repeatedly removes the section before
        // the next call.
        store->sections().create("prj_aaaaaaaa", std::nullopt, std::nullopt,
            {.title = "Scratch", .blocks = {block("blk_scratch", std::move(text), kind)}});
    }

    // The new section's ID is not known beforehand, so the section is found through the block it
    // holds.
    std::string scratchSection() const { return sectionContainingBlock(project(), "blk_scratch")->id; }
};

TEST_F(BlockOperationsTest, refusalsNameWhatIsMissing)
{
    // Builds the operation for a given block. The ID is captured by value, because the operation
    // runs after this lambda has returned and its parameter is gone.
    const auto inside = [](std::string id) {
        return [id](LibraryStore& s) {
            s.blocks().insertIllustration(
                "A brief", std::nullopt, std::nullopt, BlockPlacement::inside(id, 1));
        };
    };
    // Each row gives a name, the call and the exact message. An ID that nothing holds is named
    // alone, while an ID of the wrong kind is named with the kind that was wanted, as in "section
    // prj_aaaaaaaa". The target of a move always gets the word "section", whether it is missing or
    // belongs to another project.
    expectRefusals({
        {"insert into a section no project holds",
            [](LibraryStore& s) { s.blocks().insert({block("blk_new", "x")}, "sec_missing", std::nullopt); },
            "Not found: sec_missing"},
        {"insert by a project ID",
            [](LibraryStore& s) { s.blocks().insert({block("blk_new", "x")}, "prj_aaaaaaaa", 0); },
            "Not found: section prj_aaaaaaaa"},
        {"insert after a block no project holds",
            [](LibraryStore& s) { s.blocks().insertAfter({block("blk_new", "x")}, "blk_missing"); },
            "Not found: blk_missing"},
        {"edit a block no project holds",
            [](LibraryStore& s) { s.blocks().update("blk_missing", "x", std::nullopt, true); },
            "Not found: blk_missing"},
        {"edit by a project ID",
            [](LibraryStore& s) { s.blocks().update("prj_aaaaaaaa", "x", std::nullopt, true); },
            "Not found: block prj_aaaaaaaa"},
        {"split", [](LibraryStore& s) { s.blocks().split("blk_missing", 1, std::nullopt); },
            "Not found: blk_missing"},
        {"split by a project ID", [](LibraryStore& s) { s.blocks().split("prj_aaaaaaaa", 1, std::nullopt); },
            "Not found: block prj_aaaaaaaa"},
        {"move", [](LibraryStore& s) { s.blocks().move("blk_missing", std::nullopt, 0); },
            "Not found: blk_missing"},
        {"move to a section that is not there",
            [](LibraryStore& s) { s.blocks().move("blk_hello", "sec_missing", 0); },
            "Not found: section sec_missing"},
        {"move to a section of another project",
            [](LibraryStore& s) { s.blocks().move("blk_hello", "sec_other", 0); },
            "Not found: section sec_other"},
        {"delete", [](LibraryStore& s) { s.blocks().remove("blk_missing", true); }, "Not found: blk_missing"},
        {"delete by a project ID", [](LibraryStore& s) { s.blocks().remove("prj_aaaaaaaa", true); },
            "Not found: block prj_aaaaaaaa"},
        {"join", [](LibraryStore& s) { s.blocks().joinWithPrevious("blk_missing"); },
            "Not found: blk_missing"},
        {"illustration at the end of a section no project holds",
            [](LibraryStore& s) {
                s.blocks().insertIllustration(
                    "A brief", std::nullopt, std::nullopt, BlockPlacement::end("sec_missing"));
            },
            "Not found: sec_missing"},
        {"illustration at the end of a project ID",
            [](LibraryStore& s) {
                s.blocks().insertIllustration(
                    "A brief", std::nullopt, std::nullopt, BlockPlacement::end("prj_aaaaaaaa"));
            },
            "Not found: section prj_aaaaaaaa"},
        {"illustration before a project ID",
            [](LibraryStore& s) {
                s.blocks().insertIllustration(
                    "A brief", std::nullopt, std::nullopt, BlockPlacement::before("prj_aaaaaaaa"));
            },
            "Not found: block prj_aaaaaaaa"},
        {"illustration inside a scene break", inside("blk_break"),
            "A scene_break block cannot be split around a picture; put it before or after the block."},
        {"illustration inside an illustration", inside("blk_brief"),
            "A illustration block cannot be split around a picture; put it before or after the block."},
        {"picture bytes that are no picture",
            [](LibraryStore& s) {
                // The first 20 bytes hold the PNG signature and only part of the header chunk, so
                // the data starts like a picture but is not a whole one.
                s.blocks().insertIllustration("A brief", std::span(onePixelPNG).first(20), std::nullopt,
                    BlockPlacement::end("sec_one"));
            },
            "That is not a picture the library can store (PNG, JPEG, GIF, HEIC, WebP or TIFF)."},
    });
    // The refused bytes must leave nothing on disk, not even the folder that pictures are stored
    // in.
    EXPECT_FALSE(fs::exists(folder.path() / "Assets"));

    // A store built from a list of projects has no folder to put a picture file in, so even a
    // valid picture is refused.
    LibraryStore memory(queue, std::vector<Project> {operationsProject()});
    try {
        memory.blocks().insertIllustration(
            "A brief", std::span(onePixelPNG), std::nullopt, BlockPlacement::end("sec_one"));
        // Reached only when the call above did not throw.
        ADD_FAILURE() << "a picture was stored in memory";
    } catch (const StoreError& error) {
        EXPECT_EQ(error.message(), "Pictures need a library folder; this library is in memory.");
    }
}

TEST_F(BlockOperationsTest, insertedBlocksLandAtTheClampedIndex)
{
    // An index outside the section is clamped instead of refused: -3 becomes the start, and 99
    // below becomes the end. Without an index the block is appended.
    step([](LibraryStore& s) { s.blocks().insert({block("blk_first", "First")}, "sec_one", -3); });
    EXPECT_EQ(undo->undoActionName(), "New Block");
    step([](LibraryStore& s) {
        s.blocks().insert({block("blk_end1", "E1"), block("blk_end2", "E2")}, "sec_one", 99);
    });
    // The undo name follows the number of inserted blocks, one above and two here.
    EXPECT_EQ(undo->undoActionName(), "New Blocks");
    store->blocks().insert({block("blk_last", "Last")}, "sec_one", std::nullopt);
    // insertAfter takes no section; the block it follows decides both the section and the
    // position.
    store->blocks().insertAfter({block("blk_after", "After")}, "blk_last");
    store->blocks().insertAfter({block("blk_second", "Second")}, "blk_first");
    EXPECT_EQ(ids("sec_one"),
        (std::vector<std::string> {"blk_first", "blk_second", "blk_hello", "blk_break", "blk_brief",
            "blk_emoji", "blk_end1", "blk_end2", "blk_last", "blk_after"}));

    store->flushDirty();
    undo->removeAllActions();
    const auto before = store->projects();
    // Inserting an empty list must leave no trace, neither an undo step nor an unsaved change,
    // which is why both were cleared first.
    step([](LibraryStore& s) { s.blocks().insert({}, "sec_one", 0); });
    expectUntouched(before);
}

TEST_F(BlockOperationsTest, editsFollowTheKindRules)
{
    // No text is given, so only the kind changes and the undo step is named after that. As soon as
    // a text is given too, as in the next step, it counts as an edit.
    step([](LibraryStore& s) { s.blocks().update("blk_hello", std::nullopt, BlockKind::heading, true); });
    EXPECT_EQ(undo->undoActionName(), "Change Block Kind");
    // A scene break holds no text, so the new text is dropped and the old one is cleared. The
    // block's comment stays.
    step([](LibraryStore& s) { s.blocks().update("blk_hello", "New text", BlockKind::sceneBreak, true); });
    EXPECT_EQ(undo->undoActionName(), "Edit Block");
    EXPECT_EQ(blockNamed("blk_hello").text.str(), "");
    EXPECT_EQ(blockNamed("blk_hello").comments.size(), 1u);

    store->flushDirty();
    undo->removeAllActions();
    const auto before = store->projects();
    // The same rule for a block that is already a scene break: its text stays empty, so nothing
    // has changed and nothing is recorded.
    step([](LibraryStore& s) { s.blocks().update("blk_break", "Words", std::nullopt, true); });
    expectUntouched(before);

    // The last argument turns off the undo step only. The edit still happens and still has to be
    // saved.
    step([](LibraryStore& s) { s.blocks().update("blk_emoji", "Quietly", std::nullopt, false); });
    EXPECT_FALSE(undo->canUndo());
    EXPECT_EQ(blockNamed("blk_emoji").text.str(), "Quietly");
    EXPECT_TRUE(store->hasUnsavedChanges());
}

TEST_F(BlockOperationsTest, anIllustrationTurnedParagraphKeepsItsPicture)
{
    const auto file = store->pictures().set("blk_brief", onePixelPNG);
    store->pictures().setShape("blk_brief", PictureShape::square);
    // Changing the kind touches neither the image nor the shape, so a paragraph can carry both.
    store->blocks().update("blk_brief", std::nullopt, BlockKind::paragraph, true);
    EXPECT_EQ(blockNamed("blk_brief").image, file);
    EXPECT_EQ(blockNamed("blk_brief").shape, PictureShape::square);
}

TEST_F(BlockOperationsTest, typingSavesWithoutUndoAndNeverFails)
{
    // setText never records an undo step, but it does mark the store as having unsaved changes.
    step([](LibraryStore& s) { s.blocks().setText("blk_hello", "Hello there"); });
    EXPECT_EQ(blockNamed("blk_hello").text.str(), "Hello there");
    EXPECT_FALSE(undo->canUndo());
    EXPECT_TRUE(store->hasUnsavedChanges());

    store->flushDirty();
    const auto before = store->projects();
    // A missing block is ignored here, whereas update() refuses it with an error. Setting the text
    // a block already has does not make the store unsaved again.
    step([](LibraryStore& s) {
        s.blocks().setText("blk_missing", "x");
        s.blocks().setText("blk_hello", "Hello there");
    });
    expectUntouched(before);
}

TEST_F(BlockOperationsTest, splitsCutAtUTF16OffsetsWithoutTrimming)
{
    struct Case {
        std::string text;
        std::int64_t offset;
        std::string head;
        std::string tail;
    };
    // Offsets count UTF-16 units, in which the emoji takes two. In "a😀b" the a is unit 0, the
    // emoji units 1 and 2, and the b unit 3, so offset 3 cuts behind the emoji, and offset 2 would
    // cut through it and moves back to 1. Offsets outside the text are clamped: -2 to 0, and 50 to
    // 11. Spaces at the cut stay, as in " world".
    const std::vector<Case> cases {
        {"Hello world", 5, "Hello", " world"},
        {"Hello world", 0, "", "Hello world"},
        {"Hello world", -2, "", "Hello world"},
        {"Hello world", 50, "Hello world", ""},
        {"a😀b", 3, "a😀", "b"},
        {"a😀b", 2, "a", "😀b"}, // inside the emoji: back to where it begins
        {"", 0, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " at " + std::to_string(c.offset));
        store->blocks().update("blk_emoji", c.text, std::nullopt, true);
        const auto made = store->blocks().split("blk_emoji", c.offset, std::nullopt);
        EXPECT_EQ(blockNamed("blk_emoji").text.str(), c.head);
        EXPECT_EQ(blockNamed(made.id).text.str(), c.tail);
        // The returned block must equal the stored one, so a caller can use it without looking it
        // up again.
        EXPECT_EQ(made, blockNamed(made.id));
        const auto order = ids("sec_one");
        // The section's four blocks and the new one make five, with the second half directly
        // behind the first.
        ASSERT_EQ(order.size(), 5u);
        EXPECT_EQ(order[3], "blk_emoji");
        EXPECT_EQ(order[4], made.id);
        // Removing the second half brings the section back to four blocks, which the fixed
        // positions above need in the next case.
        store->blocks().remove(made.id, false);
    }
}

TEST_F(BlockOperationsTest, splitKeepsReviewItemsOnTheFirstHalf)
{
    // Made a heading first, so that the check below shows the kind being passed on to the second
    // half rather than a plain paragraph being made.
    store->blocks().update("blk_hello", std::nullopt, BlockKind::heading, true);
    Block made;
    step([&](LibraryStore& s) { made = s.blocks().split("blk_hello", 5, std::nullopt); });
    EXPECT_EQ(undo->undoActionName(), "New Paragraph");
    EXPECT_TRUE(made.id.starts_with("blk_"));
    EXPECT_EQ(made.kind, BlockKind::heading);
    // Comments and suggestions stay with the first half, which keeps the old ID. The new block
    // starts without either.
    EXPECT_TRUE(made.comments.empty());
    EXPECT_TRUE(made.suggestions.empty());
    EXPECT_EQ(blockNamed("blk_hello").comments.size(), 1u);
    EXPECT_EQ(blockNamed("blk_hello").suggestions.size(), 1u);
    // A kind given to split() takes the place of the inherited one for the new block.
    EXPECT_EQ(store->blocks().split("blk_hello", 2, BlockKind::quote).kind, BlockKind::quote);
}

TEST_F(BlockOperationsTest, movesCountIndexesBeforeTheMove)
{
    // The index refers to the list as it stands before the block is taken out. blk_break moves
    // from 1 to 3, in front of blk_emoji; once its old place closes up, it ends at 2.
    step([](LibraryStore& s) { s.blocks().move("blk_break", std::nullopt, 3); });
    EXPECT_EQ(undo->undoActionName(), "Move Block");
    EXPECT_EQ(
        ids("sec_one"), (std::vector<std::string> {"blk_hello", "blk_brief", "blk_break", "blk_emoji"}));
    // Undo brings back the starting order, so the next move begins from the same list.
    undo->undo();
    store->blocks().move("blk_emoji", std::nullopt, 0);
    EXPECT_EQ(
        ids("sec_one"), (std::vector<std::string> {"blk_emoji", "blk_hello", "blk_break", "blk_brief"}));

    store->flushDirty();
    undo->removeAllActions();
    const auto before = store->projects();
    // blk_break now stands at 2. Index 2 means in front of itself and index 3 right behind itself,
    // so both leave the order as it is and must not record a step.
    for (auto index : {2, 3})
        step([&](LibraryStore& s) { s.blocks().move("blk_break", std::nullopt, index); });
    expectUntouched(before);

    // In another section the index is clamped as for an insert, -1 to the start, and a move
    // without an index goes to the end.
    store->blocks().move("blk_hello", "sec_scene", -1);
    store->blocks().move("blk_brief", "sec_scene", std::nullopt);
    EXPECT_EQ(ids("sec_scene"), (std::vector<std::string> {"blk_hello", "blk_land", "blk_brief"}));
}

TEST_F(BlockOperationsTest, deletingWithABackupWritesItFirst)
{
    // With false, the block goes without a backup being written.
    step([](LibraryStore& s) { s.blocks().remove("blk_emoji", false); });
    EXPECT_EQ(undo->undoActionName(), "Delete Block");
    EXPECT_TRUE(store->storage()->listBackups("prj_aaaaaaaa").empty());

    store->blocks().remove("blk_hello", true);
    const auto backups = store->storage()->listBackups("prj_aaaaaaaa");
    ASSERT_EQ(backups.size(), 1u);
    // The backup still contains the block and the project no longer does, which shows that the
    // backup was written before the deletion.
    const auto backedUp = ProjectFile::read(readFile(folder.path() / "Backups" / backups[0]));
    EXPECT_TRUE(findBlock(backedUp, "blk_hello"));
    EXPECT_FALSE(findBlock(project(), "blk_hello"));
}

// Tests run as root, for whom no permission bit forbids a write: a regular file where the Backups
// folder belongs makes the backup fail as surely as a read-only disk would.
TEST_F(BlockOperationsTest, withoutABackupNothingIsDeleted)
{
    fs::remove_all(folder.path() / "Backups");
    writeFile(folder.path() / "Backups", "not a folder");
    store->flushDirty();
    const auto before = store->projects();

    // The failed backup comes out as an exception before the block is touched, so the deletion
    // happens either with its backup or not at all.
    inTask([&] { EXPECT_THROW(store->blocks().remove("blk_hello", true), FileError); });

    expectUntouched(before);
}

TEST_F(BlockOperationsTest, illustrationsInsideATextSplitItAtTheCut)
{
    struct Case {
        std::string text;
        std::int64_t offset;
        std::vector<std::string> expected; // "*" marks the illustration
    };
    // Unlike split(), this trims the spaces at the cut: "Hello world" at 6 gives "Hello" and
    // "world". Spaces at the outer ends stay, so " Hi " at 2 gives " H" and "i ". A half that ends
    // up empty makes no block, as at offsets 0 and 11. When both are empty, as for "   " at 1, one
    // empty block remains after the illustration.
    const std::vector<Case> cases {
        {"Hello world", 6, {"Hello", "*", "world"}},
        {"Hello world", 0, {"*", "Hello world"}},
        {"Hello world", 11, {"Hello world", "*"}},
        {" Hi ", 2, {" H", "*", "i "}},
        {"", 0, {"*", ""}},
        {"   ", 1, {"*", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\" at " + std::to_string(c.offset));
        // A quote is used so that the check on the kind below shows that both halves keep the kind
        // of the block that was cut.
        putBlock(c.text, BlockKind::quote);
        const auto sectionID = scratchSection();
        // The brief is trimmed at both ends before it is stored. Without picture bytes, the
        // illustration has a brief and a shape but no image.
        const auto illustration = store->blocks().insertIllustration("  The keeper\n", std::nullopt,
            PictureShape::portrait, BlockPlacement::inside("blk_scratch", c.offset));
        EXPECT_EQ(illustration.text.str(), "The keeper");
        EXPECT_EQ(illustration.shape, PictureShape::portrait);
        EXPECT_EQ(illustration.image, std::nullopt);
        std::vector<std::string> seen;
        const auto section = *findSection(project(), sectionID);
        for (const auto& b : section.blocks) {
            // The illustration is recognised by its ID and written as a star, so that its brief
            // cannot be confused with the text around it.
            seen.emplace_back(b.id == illustration.id ? "*" : b.text.str());
            if (b.id != illustration.id) {
                EXPECT_EQ(b.kind, BlockKind::quote);
            }
        }
        EXPECT_EQ(seen, c.expected);
        // Frees the fixed block ID that putBlock() uses again in the next case.
        store->sections().remove(sectionID);
    }
}

TEST_F(BlockOperationsTest, illustrationsGoBeforeAfterOrAtTheEnd)
{
    Block made;
    step([&](LibraryStore& s) {
        // A brief of spaces alone is trimmed to nothing, and the illustration is inserted all the
        // same.
        made = s.blocks().insertIllustration(
            "   ", std::nullopt, std::nullopt, BlockPlacement::before("blk_hello"));
    });
    EXPECT_EQ(undo->undoActionName(), "Insert Illustration");
    EXPECT_EQ(made.text.str(), "");
    EXPECT_EQ(made.kind, BlockKind::illustration);
    const auto after = store->blocks().insertIllustration(
        "After", std::nullopt, std::nullopt, BlockPlacement::after("blk_emoji"));
    EXPECT_EQ(ids("sec_one").front(), made.id);
    EXPECT_EQ(ids("sec_one").back(), after.id);

    const auto only = store->blocks().insertIllustration(
        "Alone", onePixelPNG, std::nullopt, BlockPlacement::end("sec_two"));
    // sec_two held no blocks, so the end of an empty section is also its beginning.
    EXPECT_EQ(ids("sec_two"), std::vector<std::string> {only.id});
    ASSERT_TRUE(only.image);
    // The file is named after the hash of its contents plus the extension for its type, so the
    // test can work out the name from the same bytes.
    EXPECT_EQ(*only.image,
        ProjectStorage::contentHash(std::string(onePixelPNG.begin(), onePixelPNG.end())) + ".png");
    EXPECT_TRUE(fs::exists(folder.path() / "Assets" / "prj_aaaaaaaa" / *only.image));
}

TEST_F(BlockOperationsTest, joiningRunsTheTextOnAndGivesTheCaretInUTF16Units)
{
    // As a scene break the block would drop any text, and joining would delete the break instead.
    // It therefore becomes a paragraph before it is given "world".
    store->blocks().update("blk_break", std::nullopt, BlockKind::paragraph, true);
    store->blocks().update("blk_hello", "Hello", std::nullopt, true);
    store->blocks().update("blk_break", "world", std::nullopt, true);
    // The joined block brings its own comment along, so blk_hello ends with two, its own and this
    // one.
    store->review().addComment("blk_break", "You", "Later.");
    std::optional<JoinPoint> point;
    step([&](LibraryStore& s) { point = s.blocks().joinWithPrevious("blk_break"); });
    EXPECT_EQ(undo->undoActionName(), "Join Paragraphs");
    // The caret goes where the first text ended, at 5 after "Hello". The texts run on directly,
    // with no space put between them.
    EXPECT_EQ(point, (JoinPoint {"blk_hello", 5}));
    EXPECT_EQ(blockNamed("blk_hello").text.str(), "Helloworld");
    EXPECT_EQ(blockNamed("blk_hello").comments.size(), 2u);
    EXPECT_FALSE(findBlock(project(), "blk_break"));

    // Text after an illustration joins into its brief; after an emoji the caret counts two units.
    store->blocks().update("blk_brief", "😀", std::nullopt, true);
    // With blk_break gone, blk_brief stands directly before blk_emoji, so this join reaches the
    // illustration.
    EXPECT_EQ(store->blocks().joinWithPrevious("blk_emoji"), (JoinPoint {"blk_brief", 2}));
    EXPECT_EQ(blockNamed("blk_brief").text.str(), "😀a😀b");
}

TEST_F(BlockOperationsTest, joiningAfterASceneBreakDeletesTheBreak)
{
    std::optional<JoinPoint> point;
    // The block before blk_brief is a scene break, which has no text to add to. The break is
    // removed instead, and the caret stays at the start of blk_brief, which keeps its ID and its
    // text.
    step([&](LibraryStore& s) { point = s.blocks().joinWithPrevious("blk_brief"); });
    EXPECT_EQ(undo->undoActionName(), "Delete Block");
    EXPECT_EQ(point, (JoinPoint {"blk_brief", 0}));
    EXPECT_EQ(ids("sec_one"), (std::vector<std::string> {"blk_hello", "blk_brief", "blk_emoji"}));
    EXPECT_EQ(blockNamed("blk_brief").text.str(), "A ferry at night");

    store->flushDirty();
    undo->removeAllActions();
    const auto before = store->projects();
    // blk_hello is the first block of its section, so there is nothing to join with. The result
    // replaces the earlier caret in point with no value, and nothing is recorded.
    step([&](LibraryStore& s) { point = s.blocks().joinWithPrevious("blk_hello"); });
    EXPECT_EQ(point, std::nullopt);
    expectUntouched(before);
}

} // namespace

namespace {

// An edit of one block or one section names it in its single notice, so that a view redraws that
// row alone, and typing never redraws the page.
TEST_F(BlockOperationsTest, editsOfOneRowNameTheRowInTheirNotice)
{
    // One operation and the scope its notice must carry. The cases run in order on one store that
    // is not reset, so a later case may need what an earlier one left behind.
    struct Case {
        std::string what;
        std::function<void(LibraryStore&)> operation;
        ChangeScope scope;
    };
    // A scope with a block stands for a change to that block alone. A scope with just a section
    // stands for a change to the section's own settings, to its list of blocks, or to several
    // blocks at once.
    const ChangeScope landBlock {"sec_scene", "blk_land"};
    const ChangeScope sceneSection {"sec_scene", std::nullopt};
    const ChangeScope helloBlock {"sec_one", "blk_hello"};
    const ChangeScope briefBlock {"sec_one", "blk_brief"};
    const ChangeScope oneSection {"sec_one", std::nullopt};
    std::string emojiSuggestion;
    // The suggestion is made before the table because a case below needs its ID to reject it. No
    // recorder is listening yet, so its notice is not counted.
    step([&](LibraryStore& s) {
        emojiSuggestion = s.review().addSuggestion("blk_emoji", "Claude", "a b", "").id;
    });
    // The order matters: accepting all in sec_scene needs the suggestion added to blk_land before
    // it, a comment is resolved before it is deleted, and the join uses the blk_new that an
    // earlier case inserted. Typing alone also names the field, which tells it apart from other
    // edits of the same block. Deleting a block names that block, whereas adding, splitting,
    // joining texts and moving name the section.
    const std::vector<Case> cases {
        {"typing", [](LibraryStore& s) { s.blocks().setText("blk_land", "They landed at last."); },
            ChangeScope {"sec_scene", "blk_land", std::nullopt, TypedField::Name::blockText}},
        {"block edit",
            [](LibraryStore& s) { s.blocks().update("blk_land", std::nullopt, BlockKind::quote, true); },
            landBlock},
        {"suggestion",
            [](LibraryStore& s) { s.review().addSuggestion("blk_land", "Claude", "They came ashore.", ""); },
            landBlock},
        {"comment", [](LibraryStore& s) { s.review().addComment("blk_land", "You", "Say where."); },
            landBlock},
        {"section edit",
            [](LibraryStore& s) {
                s.sections().update("sec_scene", SectionUpdate {.title = "Ashore"}, true);
            },
            sceneSection},
        {"section target", [](LibraryStore& s) { s.sections().setWordTarget("sec_scene", 900); },
            sceneSection},
        {"title shown", [](LibraryStore& s) { s.sections().setShowTitle("sec_scene", false); }, sceneSection},
        {"section layout",
            [](LibraryStore& s) {
                s.sections().setLayout("sec_scene", SectionLayout {.kind = LayoutKind::pictureLeftTextRight});
            },
            sceneSection},
        {"picture", [](LibraryStore& s) { s.pictures().set("blk_brief", onePixelPNG); }, briefBlock},
        {"picture shape", [](LibraryStore& s) { s.pictures().setShape("blk_brief", PictureShape::square); },
            briefBlock},
        {"picture removed", [](LibraryStore& s) { s.pictures().remove("blk_brief"); }, briefBlock},
        {"comment resolved", [](LibraryStore& s) { s.review().setCommentResolved("cmt_first", true); },
            helloBlock},
        {"comment deleted", [](LibraryStore& s) { s.review().deleteComment("cmt_first"); }, helloBlock},
        {"suggestion accepted", [](LibraryStore& s) { s.review().accept("sug_first", false); }, helloBlock},
        {"suggestion rejected", [&](LibraryStore& s) { s.review().reject(emojiSuggestion); },
            ChangeScope {"sec_one", "blk_emoji"}},
        {"suggestions of a section accepted",
            [](LibraryStore& s) { s.review().acceptAll("sec_scene", false); }, sceneSection},
        {"block added",
            [](LibraryStore& s) { s.blocks().insert({block("blk_new", "New.")}, "sec_scene", std::nullopt); },
            sceneSection},
        {"split", [](LibraryStore& s) { s.blocks().split("blk_land", 4, std::nullopt); }, sceneSection},
        {"join", [](LibraryStore& s) { s.blocks().joinWithPrevious("blk_new"); }, sceneSection},
        {"move within a section",
            [](LibraryStore& s) { s.blocks().move("blk_hello", "sec_one", std::nullopt); }, oneSection},
        {"illustration beside a block",
            [](LibraryStore& s) {
                s.blocks().insertIllustration(
                    "A gull", std::nullopt, std::nullopt, BlockPlacement::after("blk_land"));
            },
            sceneSection},
        {"illustration at the end",
            [](LibraryStore& s) {
                s.blocks().insertIllustration(
                    "A quay", std::nullopt, std::nullopt, BlockPlacement::end("sec_one"));
            },
            oneSection},
        {"block deleted", [](LibraryStore& s) { s.blocks().remove("blk_emoji", false); },
            ChangeScope {"sec_one", "blk_emoji"}},
        // The scene break before the picture block has no text to take it: the break goes.
        {"join after a break", [](LibraryStore& s) { s.blocks().joinWithPrevious("blk_brief"); },
            ChangeScope {"sec_one", "blk_break"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new recorder for each case holds only the notices of that one operation.
        ChangeRecorder recorder(*store);
        EXPECT_FALSE(step(c.operation));
        const std::vector<StoreChange> expected {{StoreChange::Property::projects, "prj_aaaaaaaa", c.scope}};
        // Comparing the whole list checks the scope and also that exactly one notice was sent.
        EXPECT_EQ(recorder.changes, expected);
    }
}

} // namespace
