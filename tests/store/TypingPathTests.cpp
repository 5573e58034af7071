/*
 * Checks how typing() gathers keystrokes into bursts, each of which is one undo step, and what
 * closes a burst. Time comes from the queue's fake clock, which moves when a test or key()
 * advances it, so pauses are exact and cost no waiting. The store and the undo manager share that
 * queue, and each keystroke runs as a task of its own. The last two tests count object lookups to
 * show when the place of a block is remembered.
 */
#include "model/tree/ProjectTree.h"
#include "store/BlockOperations.h"
#include "store/OperationsFixture.h"
#include "store/TypingPath.h"

#include <gtest/gtest.h>

using namespace storetest;

namespace {

class TypingPathTest : public StoreTest {
protected:
    TypingPathTest() { store.setUndoManager(undo); }

    std::string text(const std::string& blockID) const
    {
        return std::string(findBlock(*store.findProject(projectID), blockID)->text.str());
    }

    // One key: one task of the main queue, a moment after the last.
    void key(const std::string& blockID, const std::string& newText)
    {
        // Each key comes 100 ms after whatever preceded it, so a pause made by a test is that much
        // longer when the next key arrives.
        queue.advance(100ms);
        inTask([&] { store.typing().type({TypedField::Name::blockText, blockID}, newText); });
    }

    // Types the letters one by one after what the block holds.
    void typeLetters(const std::string& blockID, std::string_view letters)
    {
        // The text is read again for each letter because type() takes the whole new text.
        for (char letter : letters)
            key(blockID, text(blockID) + letter);
    }

    // Empties the undo stack as it reads it, newest step first. Afterwards the project is back
    // where the oldest step began, and tests rely on that.
    std::vector<std::string> undoNames()
    {
        std::vector<std::string> names;
        while (undo->canUndo()) {
            names.push_back(undo->undoActionName());
            undo->undo();
        }
        return names;
    }

    const std::string projectID = "prj_aaaaaaaa";
    // These are the identifiers makeProject gives its two paragraphs: a starts as "The ferry left
    // at dawn." and b as "Nobody saw her board it."
    const std::string a = "blk_aaaaaaaa";
    const std::string b = "blk_bbbbbbbb";
    // Must stay below projectID: members are initialised in the order of their declaration, and
    // this one reads it.
    LibraryStore store {queue, {makeProject("The Night Ferry", projectID)}};
};

TEST_F(TypingPathTest, aPauseOfTwoSecondsEndsABurst)
{
    // The last argument says whether the update is an undo step. With false the stack stays empty,
    // so the two bursts below are its whole content.
    store.blocks().update(a, "", std::nullopt, false);
    typeLetters(a, "abc");
    queue.advance(TypingPath::pause);
    typeLetters(a, "def");
    EXPECT_EQ(text(a), "abcdef");
    EXPECT_EQ(undo->undoActionName(), "Typing");

    undo->undo();
    EXPECT_EQ(text(a), "abc");
    undo->undo();
    EXPECT_EQ(text(a), "");
    EXPECT_FALSE(undo->canUndo());
    undo->redo();
    undo->redo();
    EXPECT_EQ(text(a), "abcdef");
    EXPECT_EQ(undo->redoActionName(), "");
}

TEST_F(TypingPathTest, aShorterPauseKeepsOneStep)
{
    typeLetters(a, " It");
    // With the 100 ms of the next key the gap is 1.9 seconds, just short of the two that end a
    // burst.
    queue.advance(1800ms);
    typeLetters(a, " rained.");
    EXPECT_EQ(undoNames(), std::vector<std::string> {"Typing"});
    EXPECT_EQ(text(a), "The ferry left at dawn.");
}

TEST_F(TypingPathTest, everyOtherStepEndsTheBurstSoUndoTakesBackOneThingAtATime)
{
    typeLetters(a, " One");
    // Offset 6 falls right after "Nobody", so b keeps that word and the rest moves to a new block.
    // The split lies between two bursts, which makes three steps.
    inTask([&] { store.blocks().split(b, 6, std::nullopt); });
    typeLetters(a, " two");
    EXPECT_EQ(text(a), "The ferry left at dawn. One two");

    undo->undo();
    EXPECT_EQ(text(a), "The ferry left at dawn. One");
    EXPECT_EQ(text(b), "Nobody");
    undo->undo();
    EXPECT_EQ(text(a), "The ferry left at dawn. One") << "the split's undo keeps the letters typed before it";
    EXPECT_EQ(text(b), "Nobody saw her board it.");
    undo->undo();
    EXPECT_EQ(text(a), "The ferry left at dawn.");
    EXPECT_FALSE(undo->canUndo());

    for (int step = 0; step < 3; ++step)
        undo->redo();
    EXPECT_EQ(text(a), "The ferry left at dawn. One two") << "no letter is lost";
    EXPECT_EQ(text(b), "Nobody");
}

TEST_F(TypingPathTest, whatEndsABurst)
{
    struct Case {
        const char* name;
        std::function<void()> between;
        std::size_t steps;
    };
    // Typing "ab" and "cd" makes one step if the burst goes on and two if it is closed. A step in
    // between adds itself, giving three. The undo case ends with one because "ab" has already been
    // taken back, leaving just "cd".
    const Case cases[] = {
        {"nothing", [] {}, 1},
        {"a caret move", [&] { store.typing().endBurst(); }, 2},
        {"another field", [&] { typeLetters(b, "!"); }, 3},
        {"a client's step elsewhere",
            [&] { inTask([&] { store.blocks().update(b, "Changed.", std::nullopt, true); }); }, 3},
        {"an undo", [&] { undo->undo(); }, 1},
        {"a client's typing elsewhere, which is no step", [&] { store.blocks().setText(b, "Quiet."); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty text and an empty stack, and ending the burst keeps "ab"
        // from joining the typing of the case before.
        store.blocks().update(a, "", std::nullopt, false);
        undo->removeAllActions();
        store.typing().endBurst();
        typeLetters(a, "ab");
        c.between();
        typeLetters(a, "cd");
        EXPECT_EQ(undoNames().size(), c.steps);
    }
}

TEST_F(TypingPathTest, undoPutsBackTheFieldAloneAndRedoItsText)
{
    typeLetters(a, "!");
    // Written after the burst began, so an undo that restored the whole project as it was would
    // lose it.
    store.blocks().setText(b, "A client wrote this.");
    undo->undo();
    EXPECT_EQ(text(a), "The ferry left at dawn.");
    EXPECT_EQ(text(b), "A client wrote this.");
    EXPECT_EQ(undo->redoActionName(), "Typing");
    undo->redo();
    EXPECT_EQ(text(a), "The ferry left at dawn.!");
}

TEST_F(TypingPathTest, typingNeverFailsAndWithoutAnUndoManagerIsOnlySaved)
{
    store.typing().type({TypedField::Name::blockText, "blk_zzzzzzzz"}, "Nowhere.");
    inTask([&] { store.blocks().remove(b, false); });
    const auto steps = undoNames().size();
    // The one step is the removal; typing into an unknown block registered nothing. Counting the
    // steps also undid the removal.
    EXPECT_EQ(steps, 1u);
    store.setUndoManager({});
    typeLetters(a, "!");
    EXPECT_EQ(text(a), "The ferry left at dawn.!");
    EXPECT_FALSE(undo->canUndo());
}

TEST_F(TypingPathTest, aNewUndoManagerTakesTheNextBurst)
{
    typeLetters(a, "x");
    auto replacement = std::make_shared<UndoManager>(queue);
    store.setUndoManager(replacement);
    typeLetters(a, "y");
    EXPECT_EQ(replacement->undoActionName(), "Typing");
    replacement->undo();
    EXPECT_EQ(text(a), "The ferry left at dawn.x");
    // The first manager keeps its own burst and can still undo it. The newer one is undone first,
    // so that the texts unwind in order.
    undo->undo();
    EXPECT_EQ(text(a), "The ferry left at dawn.");
}

TEST_F(TypingPathTest, anUndoneBurstOfABlockDeletedMeanwhileDoesNothingAndStaysPaired)
{
    typeLetters(a, "x");
    // With no undo manager set, the removal is not registered, and the burst stays the latest step
    // although its block is gone.
    store.setUndoManager({});
    store.blocks().remove(a, false);
    store.setUndoManager(undo);
    undo->undo();
    EXPECT_FALSE(findBlock(*store.findProject(projectID), a));
    // The step moves to the redo side even though it changed nothing, so undo and redo stay in
    // balance.
    EXPECT_EQ(undo->redoActionName(), "Typing");
    undo->redo();
    EXPECT_EQ(undo->undoActionName(), "Typing");
}

TEST_F(TypingPathTest, aKeystrokeFindsItsBlockOnce)
{
    for (const bool firstOfBurst : {true, false}) {
        SCOPED_TRACE(firstOfBurst ? "first keystroke of a burst" : "later keystroke");
        // Another object looked for in between: the keystroke has its block to find.
        store.locate(b);
        // Counted after the locate. The text() in the next line reads the project directly and
        // adds no lookup.
        const auto before = store.objectLookups();
        key(a, text(a) + "!");
        EXPECT_EQ(store.objectLookups() - before, 1u);
    }
    EXPECT_EQ(undoNames(), std::vector<std::string> {"Typing"});
}

// Typing moves nothing, so the place found for a keystroke holds for the next one; a change that
// moves the block sends the next keystroke to look for it again, and its text lands in that block.
TEST_F(TypingPathTest, theNextKeystrokeFindsItsBlockWhereTheLastFoundIt)
{
    key(a, text(a) + "!");
    auto before = store.objectLookups();
    key(a, text(a) + "?");
    EXPECT_EQ(store.objectLookups() - before, 0u);

    // Inserting at index 0 moves a from the first place to the second. A keystroke that trusted
    // the remembered place would write into the new paragraph.
    store.blocks().insert({Block::make(BlockKind::paragraph, "Before it.")}, "sec_aaaaaaaa", 0);
    before = store.objectLookups();
    key(a, text(a) + ".");
    EXPECT_EQ(store.objectLookups() - before, 1u);
    EXPECT_EQ(text(a), "The ferry left at dawn.!?.");
    EXPECT_EQ(text(b), "Nobody saw her board it.");
}

} // namespace
