/*
 * Drives a BlockEditorController on an open project and checks what each operation leaves behind:
 * the order of the blocks, the undo step, the error shown and the caret. Operations that change
 * the project mostly run through undoNameOf(), which clears the undo history first, so an empty
 * name means that no step was made. A caret takes a longer path: the controller keeps it as
 * pendingCaret() until the block's row can be found, and tries again on a timed queue. The tests
 * move that queue on by hand, and a TestColumn stands in for the rows and can hold them back.
 */
#include "editor/kit/EditorTest.h"
#include "editor/kit/Projects.h"
#include "editor/kit/TestColumn.h"
#include "model/tree/ProjectTree.h"
#include "store/BlockOperations.h"
#include "store/ProjectOperations.h"
#include "store/SectionOperations.h"

#include <QSignalSpy>

#include <unordered_set>

using namespace editortest;

namespace {

// Chapter One holds three paragraphs, Chapter Two a paragraph between two scene breaks, Chapter Three
// one paragraph; another project holds a block of its own.
class ControllerTest : public EditorTest {
protected:
    AppModel& openChapters()
    {
        // The other project is there for its block: its ID exists in the store, yet not in the
        // project the controller edits.
        home.addProjects({makeProject("prj_bbbbbbbb",
            {makeChapter("sec_cccccccc", "Elsewhere", {makeBlock("blk_fffff222", "Foreign.")})})});
        return open(makeProject("prj_aaaaaaaa",
            {makeChapter("sec_aaaaaaaa", "One",
                 {makeBlock("blk_aaaaaaaa", "First."), makeBlock("blk_bbbbbbbb", "Second."),
                     makeBlock("blk_cccccccc", "Third.")}),
                makeChapter("sec_bbbbbbbb", "Two",
                    {makeBlock("blk_ddddbrk2", "", BlockKind::sceneBreak), makeBlock("blk_dddddddd", "Only."),
                        makeBlock("blk_ddddbrk3", "", BlockKind::sceneBreak)}),
                makeChapter("sec_dddddddd", "Three", {makeBlock("blk_eeeeeeee", "After.")})}));
    }

    std::vector<std::string> order(const std::string& sectionID) const
    {
        // Dereferenced unchecked below, so the section must be in the open project.
        std::vector<std::string> ids;
        const auto section = findSection(*project(), sectionID);
        for (const auto& b : section->blocks)
            ids.push_back(b.id);
        return ids;
    }

    // The operation as one action of the author's; the name of the undo step it made, if any.
    std::string undoNameOf(const std::function<void()>& operation)
    {
        // With the history emptied, the name can only come from this operation. It also means that
        // one undo() afterwards takes back this operation and nothing earlier.
        undo->removeAllActions();
        act(operation);
        return undo->undoActionName();
    }

    // Must be declared before `controller`, which is built from it: members are initialised in the
    // order of their declaration. The base fixture is complete by then, so openChapters() can use
    // it.
    AppModel& opened = openChapters();
    BlockEditorController controller {"sec_aaaaaaaa", opened};
};

TEST_F(ControllerTest, focusValuesAndCarets)
{
    const auto block = EditorFocus::block("blk_aaaaaaaa");
    const auto comment = EditorFocus::comment("blk_aaaaaaaa");
    // The text of a block and its comment composer share the block's ID, so the ID alone must not
    // decide equality or the hash.
    EXPECT_NE(block, comment);
    EXPECT_NE(std::hash<EditorFocus> {}(block), std::hash<EditorFocus> {}(comment));
    EXPECT_EQ(block, EditorFocus::block("blk_aaaaaaaa"));
    EXPECT_EQ(
        std::hash<EditorFocus> {}(block), std::hash<EditorFocus> {}(EditorFocus::block("blk_aaaaaaaa")));
    // Six different values must stay six in a set, the three without a block ID included.
    const std::unordered_set<EditorFocus> all {EditorFocus::title(), EditorFocus::synopsis(),
        EditorFocus::placeholder(), block, comment, EditorFocus::block("blk_bbbbbbbb")};
    EXPECT_EQ(all.size(), 6u);

    struct Case {
        Caret caret;
        std::int64_t position;
    };
    // A caret is turned into a position only when the length of the text is known, here 7, and is
    // kept within it: -3 becomes 0, 99 becomes 7, and 4 stays.
    for (const auto& c : {Case {Caret::at(-3), 0}, Case {Caret::at(4), 4}, Case {Caret::at(99), 7},
             Case {Caret::start(), 0}, Case {Caret::end(), 7}})
        EXPECT_EQ(c.caret.position(7), c.position);
}

TEST_F(ControllerTest, movingABlockByOne)
{
    struct Case {
        const char* name;
        const char* blockID;
        int offset;
        std::vector<std::string> order;
        std::string undoName;
    };
    // A move does not wrap round at either end. There, and for a block that is not in the
    // controller's section, nothing happens: the order stays, no undo step is made and no error is
    // shown.
    const Case cases[] = {
        {"up from the top", "blk_aaaaaaaa", -1, {"blk_aaaaaaaa", "blk_bbbbbbbb", "blk_cccccccc"}, ""},
        {"down from the bottom", "blk_cccccccc", +1, {"blk_aaaaaaaa", "blk_bbbbbbbb", "blk_cccccccc"}, ""},
        {"the second down", "blk_bbbbbbbb", +1, {"blk_aaaaaaaa", "blk_cccccccc", "blk_bbbbbbbb"},
            "Move Block"},
        {"the third up", "blk_cccccccc", -1, {"blk_aaaaaaaa", "blk_cccccccc", "blk_bbbbbbbb"}, "Move Block"},
        {"a block of another section", "blk_dddddddd", -1, {"blk_aaaaaaaa", "blk_bbbbbbbb", "blk_cccccccc"},
            ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(undoNameOf([&] { controller.moveBlock(c.blockID, c.offset); }), c.undoName);
        EXPECT_EQ(order("sec_aaaaaaaa"), c.order);
        EXPECT_EQ(model->actionError(), std::nullopt);
        // Brings the starting order back for the next case. A case that moved nothing left no step
        // to undo.
        if (undo->canUndo())
            undo->undo();
    }
}

TEST_F(ControllerTest, droppingABlock)
{
    struct Case {
        const char* name;
        const char* dragged;
        // The row dropped on, or nothing when the block was let go away from the rows.
        std::optional<std::string> target;
        bool accepted;
        std::vector<std::string> order;
    };
    const std::vector<std::string> unchanged {"blk_aaaaaaaa", "blk_bbbbbbbb", "blk_cccccccc"};
    // A dropped block goes before its target. With the first on the third, A leaves A, B, C and is
    // put before C, which gives B, A, C. Without a target it goes to the end, and so it does when
    // the target is a row of another section, which has no place in this one. The refused drops
    // are a block on itself, a block of another project and IDs that name no block of this
    // project.
    const Case cases[] = {
        {"on itself", "blk_bbbbbbbb", "blk_bbbbbbbb", false, unchanged},
        {"from another project", "blk_fffff222", "blk_aaaaaaaa", false, unchanged},
        {"an ID of nothing", "blk_zzzzzzzz", std::nullopt, false, unchanged},
        {"a section's ID", "sec_bbbbbbbb", std::nullopt, false, unchanged},
        {"from another section, on a row", "blk_eeeeeeee", "blk_bbbbbbbb", true,
            {"blk_aaaaaaaa", "blk_eeeeeeee", "blk_bbbbbbbb", "blk_cccccccc"}},
        {"with no target", "blk_aaaaaaaa", std::nullopt, true,
            {"blk_bbbbbbbb", "blk_cccccccc", "blk_aaaaaaaa"}},
        {"on a row of another section", "blk_aaaaaaaa", "blk_dddddddd", true,
            {"blk_bbbbbbbb", "blk_cccccccc", "blk_aaaaaaaa"}},
        {"the third on the first", "blk_cccccccc", "blk_aaaaaaaa", true,
            {"blk_cccccccc", "blk_aaaaaaaa", "blk_bbbbbbbb"}},
        {"the first on the third", "blk_aaaaaaaa", "blk_cccccccc", true,
            {"blk_bbbbbbbb", "blk_aaaaaaaa", "blk_cccccccc"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool accepted = false;
        // A refused drop must leave no undo step, or the author's next Undo would seem to do
        // nothing.
        EXPECT_EQ(undoNameOf([&] { accepted = controller.dropBlock(c.dragged, c.target); }),
            c.accepted ? "Move Block" : "");
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_EQ(order("sec_aaaaaaaa"), c.order);
        // A refused foreign block must also still be in its own project, not taken out of there.
        EXPECT_TRUE(findBlock(*store().findProject("prj_bbbbbbbb"), "blk_fffff222"));
        // This also sends the block that came from Chapter Three back to it, so each case starts
        // from the same three blocks.
        if (undo->canUndo())
            undo->undo();
    }
}

TEST_F(ControllerTest, deletingABlockAndWhereTheCaretGoes)
{
    BlockEditorController second("sec_bbbbbbbb", *model);
    TestColumn column(second);
    column.show();
    std::vector<std::optional<EditorFocus>> applied;
    // Records what the controller asks for instead of moving a real focus; an empty value is the
    // request that no field should have it.
    second.setApplyFocus([&](const std::optional<EditorFocus>& focus) { applied.push_back(focus); });

    // The only text block between two scene breaks: no field keeps the focus.
    second.setFocus(EditorFocus::block("blk_dddddddd"));
    EXPECT_EQ(undoNameOf([&] { second.deleteBlock("blk_dddddddd", true); }), "Delete Block");
    settle();
    // Calling back() on an empty list is undefined, so the test stops here if nothing was asked
    // for.
    ASSERT_FALSE(applied.empty());
    // Both neighbours are scene breaks, which have no field for a caret, so the focus is given up
    // and no caret is left waiting.
    EXPECT_EQ(applied.back(), std::nullopt);
    EXPECT_EQ(second.pendingCaret(), std::nullopt);

    // A block that has the focus, from the gutter: the caret goes to the text block before, at its end.
    BlockEditorController first("sec_aaaaaaaa", *model);
    TestColumn firstColumn(first);
    firstColumn.show();
    first.setFocus(EditorFocus::block("blk_bbbbbbbb"));
    // With std::nullopt the controller is not told whether the block had the focus and goes by its
    // own record. Here that is the deleted block, so the caret moves.
    act([&] { first.deleteBlock("blk_bbbbbbbb", std::nullopt); });
    auto* field = firstColumn.editor("blk_aaaaaaaa");
    // "First." has six characters, so 6 is its end.
    EXPECT_EQ(field->textCursor().position(), 6);
    EXPECT_EQ(first.pendingCaret(), std::nullopt);

    // From the gutter, while the caret is in another block: the caret stays.
    std::vector<std::optional<EditorFocus>> requested;
    // Set only now, so that the request made by the deletion above is not in the list.
    first.setApplyFocus([&](const std::optional<EditorFocus>& focus) { requested.push_back(focus); });
    first.setFocus(EditorFocus::block("blk_aaaaaaaa"));
    // Neither the start nor the end of the text, so a caret that had been placed again would show.
    field->placeCaret(2);
    act([&] { first.deleteBlock("blk_cccccccc", std::nullopt); });
    settle();
    EXPECT_TRUE(requested.empty());
    EXPECT_EQ(first.pendingCaret(), std::nullopt);
    EXPECT_EQ(first.focus(), EditorFocus::block("blk_aaaaaaaa"));
    EXPECT_EQ(field->textCursor().position(), 2);
    // Deleting a block that does not exist is passed over in silence, not reported as a failure.
    act([&] { first.deleteBlock("blk_zzzzzzzz", true); });
    EXPECT_EQ(model->actionError(), std::nullopt);
}

TEST_F(ControllerTest, startingToWriteAndAddingParagraphs)
{
    std::string newID;
    act([&] {
        // A new section has no blocks, which is the state startWriting() is for.
        newID = store().sections().create("prj_aaaaaaaa", std::nullopt, std::nullopt, {.title = "Empty"}).id;
    });
    BlockEditorController fresh(newID, *model);

    // An empty text makes no block, so nothing appears before the author has typed something.
    EXPECT_EQ(undoNameOf([&] { fresh.startWriting(""); }), "");
    EXPECT_EQ(undoNameOf([&] { controller.startWriting("More."); }), "") << "the section has blocks";
    EXPECT_EQ(order("sec_aaaaaaaa").size(), 3u);
    EXPECT_EQ(undoNameOf([&] { fresh.startWriting("H"); }), "New Block");
    ASSERT_EQ(order(newID).size(), 1u);
    EXPECT_EQ(textOf(order(newID)[0]), "H");
    // The pair is the block's ID and its caret. The caret belongs at the end because the first
    // letter is already in the block and the next must follow it.
    EXPECT_EQ(fresh.pendingCaret()->second.kind, Caret::Kind::end) << "no row yet: the caret waits";

    EXPECT_EQ(undoNameOf([&] { controller.addParagraphAfter("blk_cccccccc"); }), "New Block");
    const auto added = order("sec_aaaaaaaa");
    ASSERT_EQ(added.size(), 4u);
    EXPECT_EQ(textOf(added[3]), "");
    // This controller has no rows either, so its caret waits as well and can be read here.
    EXPECT_EQ(controller.pendingCaret()->first, added[3]);
    EXPECT_EQ(undoNameOf([&] { controller.addParagraphAfter("blk_zzzzzzzz"); }), "");
    EXPECT_EQ(undoNameOf([&] { controller.focusFirstBlock(); }), "");
    // The caret was waiting for the added paragraph: a new request replaces the one before. It
    // changes no text, hence no undo step.
    EXPECT_EQ(controller.pendingCaret()->first, "blk_aaaaaaaa");
}

TEST_F(ControllerTest, picturesAllowedAndIllustrations)
{
    EXPECT_TRUE(controller.picturesAllowed()) << "never set";
    // The expectation inside checks the result, the one outside the undo step, both from a single
    // call.
    EXPECT_EQ(
        undoNameOf([&] { EXPECT_TRUE(controller.insertIllustration(BlockPlacement::end("sec_aaaaaaaa"))); }),
        "Insert Illustration");
    const auto inserted = order("sec_aaaaaaaa");
    ASSERT_EQ(inserted.size(), 4u);
    EXPECT_EQ(block(inserted[3])->kind, BlockKind::illustration);
    EXPECT_EQ(controller.pendingCaret()->first, inserted[3]);

    act([&] { store().library().updateArtDirection("prj_aaaaaaaa", {.pictures = false}); });
    EXPECT_FALSE(controller.picturesAllowed());
    // With pictures off the insertion is refused before anything is tried: false, no step and, as
    // checked below, no error.
    EXPECT_EQ(undoNameOf([&] {
        EXPECT_FALSE(controller.insertIllustration(BlockPlacement::after("blk_aaaaaaaa")));
    }),
        "");
    EXPECT_EQ(order("sec_aaaaaaaa").size(), 4u);
    EXPECT_EQ(model->actionError(), std::nullopt) << "a refusal is no failure";

    // Pictures are allowed again, so the failure that follows comes from the placement alone.
    // Unlike the refusal above, it is reported to the author.
    act([&] { store().library().updateArtDirection("prj_aaaaaaaa", {.pictures = true}); });
    EXPECT_FALSE(controller.insertIllustration(BlockPlacement::inside("blk_ddddbrk2", 0)));
    EXPECT_EQ(model->actionError(),
        "A scene_break block cannot be split around a picture; put it before or after the block.");
}

TEST_F(ControllerTest, commentsAndTheirFailures)
{
    home.defaults();
    // A spy counts from the moment it is made, so it has to be there before the composer opens.
    QSignalSpy opened(&controller, &BlockEditorController::commentingBlockIDChanged);
    controller.startComment("blk_aaaaaaaa");
    EXPECT_EQ(controller.commentingBlockID(), "blk_aaaaaaaa");
    EXPECT_EQ(opened.count(), 1);

    controller.setCommentDraft(QStringLiteral("  \n "));
    EXPECT_EQ(undoNameOf([&] { controller.submitComment(); }), "") << "only spaces: closed, nothing added";
    EXPECT_EQ(controller.commentingBlockID(), std::nullopt);
    // Closing the composer sends the caret back to the block it was about.
    EXPECT_EQ(controller.pendingCaret()->first, "blk_aaaaaaaa");

    controller.startComment("blk_bbbbbbbb");
    controller.setCommentDraft(QStringLiteral(" Why here? "));
    EXPECT_EQ(undoNameOf([&] { controller.submitComment(); }), "Add Comment");
    ASSERT_EQ(block("blk_bbbbbbbb")->comments.size(), 1u);
    // The spaces around the draft are trimmed before it is stored.
    EXPECT_EQ(block("blk_bbbbbbbb")->comments[0].text, "Why here?");
    EXPECT_EQ(block("blk_bbbbbbbb")->comments[0].author, "You");
    // The draft is cleared only after the comment was added; the failing case below relies on the
    // difference.
    EXPECT_EQ(controller.commentDraft(), QString());

    // The block went while the author wrote: the add fails, and composer and draft stay.
    controller.startComment("blk_cccccccc");
    controller.setCommentDraft(QStringLiteral("Keep this."));
    // Removed straight from the store, so the controller still has its composer open on a block
    // that is gone.
    act([&] { store().blocks().remove("blk_cccccccc", false); });
    EXPECT_EQ(undoNameOf([&] { controller.submitComment(); }), "");
    EXPECT_EQ(model->actionError(), "Not found: blk_cccccccc");
    EXPECT_EQ(controller.commentingBlockID(), "blk_cccccccc");
    EXPECT_EQ(controller.commentDraft(), QStringLiteral("Keep this."));
}

TEST_F(ControllerTest, theCaretLandsWhenTheRowAppearsOrIsGivenUp)
{
    struct Case {
        const char* name;
        int missingLookups;
        bool placed;
        int tries;
    };
    // The number of missing lookups is how often the column denies having the row, with -1 for
    // ever. The try after the last denial succeeds, so 3 gives 4 tries and 25 gives 26. That is
    // also the limit: a row that never comes is given up after 26.
    const Case cases[] = {
        {"the row is there", 0, true, 1},
        {"after three tries", 3, true, 4},
        {"at the last try", 25, true, 26},
        {"never", -1, false, 26},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BlockEditorController placing("sec_aaaaaaaa", *model);
        TestColumn column(placing);
        column.show();
        QSignalSpy scrolls(&placing, &BlockEditorController::scrollTargetChanged);
        std::vector<int> scrolledAt;
        int tries = 0;
        // Notes the try at which a scroll target is set and leaves out the signal for its being
        // cleared. Tries count from 0 here, so the second lookup is noted as 1.
        QObject::connect(&placing, &BlockEditorController::scrollTargetChanged, [&] {
            if (placing.scrollTarget())
                scrolledAt.push_back(column.lookups() - 1);
        });
        column.holdRowsBack(c.missingLookups);
        placing.focusBlock("blk_bbbbbbbb", Caret::at(3));
        // Goes on until the caret is placed or given up. The 40 steps are more than the tries
        // allowed and only keep a caret that waits for ever from hanging the test.
        for (int step = 0; step < 40 && placing.pendingCaret(); ++step)
            queue.advance(BlockEditorController::caretRetryInterval);
        tries = column.lookups();
        EXPECT_EQ(tries, c.tries);
        EXPECT_EQ(placing.pendingCaret(), std::nullopt);
        const auto* field = column.editor("blk_bbbbbbbb");
        // A caret that was given up leaves the field at 0, where it started.
        EXPECT_EQ(field->textCursor().position(), c.placed ? 3 : 0);
        // A row that is there needs no scrolling. A missing one is scrolled to once, so that it
        // may be made, and not again at each later try.
        if (c.missingLookups == 0)
            EXPECT_TRUE(scrolledAt.empty());
        else
            EXPECT_EQ(scrolledAt, std::vector<int> {1}) << "set once, at try 1";
    }
}

TEST_F(ControllerTest, aWaitingCaretEndsWithItsBlockOrItsController)
{
    TestColumn column(controller);
    column.holdRowsBack(-1);
    controller.focusBlock("blk_bbbbbbbb", Caret::end());
    queue.advance(BlockEditorController::caretRetryInterval * 2);
    // Shows that the caret is really waiting; otherwise finding none at the end would prove
    // nothing.
    ASSERT_TRUE(controller.pendingCaret());
    act([&] { store().blocks().remove("blk_bbbbbbbb", false); });
    queue.advance(BlockEditorController::caretRetryInterval);
    // Only three intervals have gone by, far from the limit of tries, so it is the block's removal
    // that ended the wait.
    EXPECT_EQ(controller.pendingCaret(), std::nullopt);

    // On the heap, so that it can be destroyed while its retries are still in the queue.
    auto doomed = std::make_unique<BlockEditorController>("sec_aaaaaaaa", *model);
    doomed->focusBlock("blk_aaaaaaaa", Caret::end());
    doomed->focusLater(EditorFocus::title());
    queue.advance(BlockEditorController::caretRetryInterval * 3);
    doomed.reset();
    // Thirty intervals are more than a full run of tries would take, so any call left behind by
    // the destroyed controller falls due. Nothing is asserted: the test holds if none of them
    // reaches the object that is gone.
    queue.advance(BlockEditorController::caretRetryInterval * 30);
    queue.runPending();
}

} // namespace
