#include "editor/kit/KeyTest.h"
#include "editor/page/StartWritingField.h"
#include "store/BlockOperations.h"

#include <QClipboard>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace editortest;

namespace {

using Texts = std::vector<std::string>;

// An undo that takes away the block the caret is in leaves the caret in the block nearest to it,
// where the undone change began, and the next keys are typed there; the same for a redo.
class UndoCaretTest : public KeyTest {
protected:
    void undoStep()
    {
        act([&] { undo->undo(); });
        settle();
    }
    void redoStep()
    {
        act([&] { undo->redo(); });
        settle();
    }
};

TEST_F(UndoCaretTest, undoingWhatMadeTheCaretsBlockPutsTheCaretWhereTheChangeBegan)
{
    struct Case {
        const char* name;
        std::function<void()> change;
        Texts changed;
        std::string undoName;
        // The caret after the undo, in the first block, and what typing "z" makes of its text.
        int caret;
        std::string typed;
    };
    const std::vector<Case> cases = {
        {"New Paragraph", [this] { press(Qt::Key_Return); }, {"Hello ", "world", "Other"}, "New Paragraph", 6,
            "Hello zworld"},
        {"Insert Paragraph Below", [this] { act([&] { controller->addParagraphAfter("blk_aaaaaaaa"); }); },
            {"Hello world", "", "Other"}, "New Block", 11, "Hello worldz"},
        {"a paste of three paragraphs",
            [this] {
                QApplication::clipboard()->setText(QStringLiteral("one\n\ntwo\n\nthree"));
                press(Qt::Key_V, Qt::ControlModifier);
            },
            {"Hello one", "two", "threeworld", "Other"}, "New Blocks", 6, "Hello zworld"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window.reset();
        controller.reset();
        openBlocks({makeBlock("blk_aaaaaaaa", "Hello world"), makeBlock("blk_cccccccc", "Other")});
        place("blk_aaaaaaaa", 6);
        c.change();
        ASSERT_EQ(texts(), c.changed);
        ASSERT_EQ(caret().first, idAt(c.changed.size() - 2)) << "the caret went on into a new block";
        EXPECT_EQ(undo->undoActionName(), c.undoName);

        undoStep();
        EXPECT_EQ(texts(), (Texts {"Hello world", "Other"}));
        EXPECT_EQ(caret(), std::pair(std::string("blk_aaaaaaaa"), c.caret));
        EXPECT_EQ(undo->redoActionName(), c.undoName) << "the redo is named as the step it does again";

        // A redo keeps the caret where it is now, the block being there still.
        redoStep();
        EXPECT_EQ(texts(), c.changed);
        EXPECT_EQ(caret().first, "blk_aaaaaaaa");
        EXPECT_EQ(undo->undoActionName(), c.undoName);

        undoStep();
        press(Qt::Key_Z);
        EXPECT_EQ(textOf("blk_aaaaaaaa"), c.typed) << "typing goes on after the undo";
    }
}

TEST_F(UndoCaretTest, aRedoThatTakesTheCaretsBlockLeavesTheCaretInTheNearestBlock)
{
    openBlocks({makeBlock("blk_aaaaaaaa", "Hello "), makeBlock("blk_bbbbbbbb", "world"),
        makeBlock("blk_cccccccc", "Other")});
    place("blk_bbbbbbbb", 0);
    press(Qt::Key_Backspace);
    ASSERT_EQ(texts(), (Texts {"Hello world", "Other"}));
    undoStep();
    ASSERT_EQ(texts(), (Texts {"Hello ", "world", "Other"}));

    place("blk_bbbbbbbb", 3);
    redoStep();
    EXPECT_EQ(texts(), (Texts {"Hello world", "Other"}));
    EXPECT_EQ(caret(), std::pair(std::string("blk_aaaaaaaa"), 6)) << "where the joined text begins";
    press(Qt::Key_Z);
    EXPECT_EQ(textOf("blk_aaaaaaaa"), "Hello zworld");
}

TEST_F(UndoCaretTest, withNoBlockBeforeItTheCaretGoesToTheNextBeforeWhatItKept)
{
    // A step that put a block first and took the start of the next one.
    openBlocks({makeBlock("blk_bbbbbbbb", "New: stays")});
    act([&] {
        store().blocks().insert({makeBlock("blk_aaaaaaaa", "First")}, sectionID, 0);
        store().blocks().update("blk_bbbbbbbb", "stays", std::nullopt, true);
    });
    settle();
    place("blk_aaaaaaaa", 2);
    undoStep();
    EXPECT_EQ(texts(), (Texts {"New: stays"}));
    EXPECT_EQ(caret(), std::pair(std::string("blk_bbbbbbbb"), 5));
}

// A client's change is no undo: the keys the author types on never land in another block.
TEST_F(UndoCaretTest, aClientTakingTheCaretsBlockLeavesTheCaretWithThePage)
{
    openBlocks({makeBlock("blk_aaaaaaaa", "Hello "), makeBlock("blk_bbbbbbbb", "world")});
    place("blk_bbbbbbbb", 2);
    act([&] { store().blocks().remove("blk_bbbbbbbb", false); });
    settle();
    EXPECT_EQ(caret(), std::pair(std::string(), -1));
    EXPECT_EQ(texts(), (Texts {"Hello "}));
}

TEST_F(UndoCaretTest, undoingTheFirstParagraphOfASectionLeavesTheKeysToStartWriting)
{
    openBlocks({});
    act([&] { controller->startWriting("Hi"); });
    settle();
    ASSERT_EQ(texts(), (Texts {"Hi"}));
    ASSERT_EQ(caret().second, 2);

    undoStep();
    settle();
    ASSERT_TRUE(texts().empty());
    EXPECT_EQ(QApplication::focusWidget(), page->startWritingField());
    QTest::keyClicks(QApplication::focusWidget(), "Again");
    settle();
    EXPECT_EQ(texts(), (Texts {"Again"}));
}

} // namespace
