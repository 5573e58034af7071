/*
 * Sends real key events to text fields and compares what the store holds with what the fields
 * show. A key goes through the field and the controller into the store, and changes made in the
 * store come back to the field; undo and redo run on the store's history. The fixture needs an
 * active window, because focus decides where keys go. Tests focus a field before typing, and time
 * in the queue passes only when they advance it.
 */
#include "editor/kit/EditorTest.h"
#include "editor/kit/Projects.h"
#include "editor/kit/TestColumn.h"
#include "editor/kit/Typing.h"
#include "store/BlockOperations.h"

#include <QAction>
#include <QTest>
#include <QVBoxLayout>

using namespace editortest;

namespace {

// Three blocks in a column inside a window whose Edit actions undo and redo through the store.
class TypingTest : public EditorTest {
protected:
    TypingTest()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(column);
        auto* undoAction = new QAction(&window);
        undoAction->setShortcut(QKeySequence::Undo);
        // The shortcut leads to the shared undo history instead of the field's own, so it can also
        // take back changes to other blocks.
        QObject::connect(undoAction, &QAction::triggered, [this] { undo->undo(); });
        auto* redoAction = new QAction(&window);
        redoAction->setShortcuts(
            {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
        QObject::connect(redoAction, &QAction::triggered, [this] { undo->redo(); });
        // Shortcuts work only for actions that belong to a widget, so creating them with the
        // window as parent isn't enough.
        window.addActions({undoAction, redoAction});
        window.resize(600, 400);
        window.show();
        window.activateWindow();
        // Without an active window the fields never get keyboard focus, and the tests would fail
        // for reasons unrelated to typing.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    BlockTextEdit* field(const std::string& blockID) const { return column->editor(blockID); }

    // Each key is one event of its own, as on the application's event loop.
    void type(const std::string& blockID, const QString& text)
    {
        typeText(field(blockID), text, [this] { act([] {}); });
    }

    // As a click at the end of the text.
    void focusField(const std::string& blockID)
    {
        field(blockID)->setFocus(Qt::MouseFocusReason);
        field(blockID)->placeCaret(field(blockID)->textLength());
        settle();
    }

    // Counts by undoing, so the history is used up and the blocks are back in their opening state
    // afterwards. Check texts and action names before calling it.
    int undoSteps()
    {
        int steps = 0;
        for (; undo->canUndo(); ++steps)
            undo->undo();
        return steps;
    }

    // The order of these members matters: the controller needs the opened model and the column
    // needs the controller. The layout makes the window the column's parent, and members are
    // destroyed in reverse, so the column goes with the window while the controller is still
    // alive.
    AppModel& opened = open(makeProject("prj_aaaaaaaa",
        {makeChapter("sec_aaaaaaaa", "One",
            {makeBlock("blk_aaaaaaaa", "First."), makeBlock("blk_bbbbbbbb", "Second."),
                makeBlock("blk_cccccccc", "")})}));
    BlockEditorController controller {"sec_aaaaaaaa", opened};
    QWidget window;
    TestColumn* column = new TestColumn(controller);
};

TEST_F(TypingTest, textSurvivesTypingAndARoundTripExactly)
{
    // Texts that are easily altered on the way: Qt's toPlainText() turns a no-break space into a
    // plain one and a line separator into a newline, and normalizing would merge the "e" with its
    // accent.
    const QString cases[] = {
        QStringLiteral("a\u00A0b"),
        QStringLiteral("line\u2028break"),
        QStringLiteral("two\nparagraphs"),
        QStringLiteral("\U0001F469\u200D\U0001F469\u200D\U0001F467"),
        QStringLiteral("cafe\u0301"),
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text.toStdString());
        act([&] { store().blocks().update("blk_cccccccc", "", std::nullopt, false); });
        focusField("blk_cccccccc");
        type("blk_cccccccc", text);
        EXPECT_EQ(textOf("blk_cccccccc"), text.toStdString()) << "typed, byte for byte";

        // The other direction, from store to field, on a block that wasn't typed into.
        act([&] { store().blocks().update("blk_bbbbbbbb", text.toStdString(), std::nullopt, false); });
        EXPECT_EQ(field("blk_bbbbbbbb")->text(), text) << "shown as stored";
        // Lengths are in UTF-16 units: the family emoji is three surrogate pairs and two joiners,
        // so 8.
        EXPECT_EQ(field("blk_bbbbbbbb")->textLength(), text.size());
    }
}

TEST_F(TypingTest, caretOffsetsAreUTF16AsTheStoreCountsThem)
{
    focusField("blk_cccccccc");
    type("blk_cccccccc", QStringLiteral("café 😀 and on"));
    // "café " is 5 units and the emoji 2, so 7 is right behind it. Counted in code points it would
    // be 6, in UTF-8 bytes 10, and the split would fall elsewhere.
    field("blk_cccccccc")->placeCaret(7);
    const auto offset = field("blk_cccccccc")->textCursor().position();
    EXPECT_EQ(offset, 7);
    act([&] { store().blocks().split("blk_cccccccc", offset, std::nullopt); });
    EXPECT_EQ(textOf("blk_cccccccc"), "café 😀");
}

TEST_F(TypingTest, aPauseMakesTwoTypingSteps)
{
    focusField("blk_cccccccc");
    type("blk_cccccccc", QStringLiteral("abc"));
    // Keys typed without a pause merge into one step, so six letters make two steps and not six.
    queue.advance(2s);
    type("blk_cccccccc", QStringLiteral("def"));
    EXPECT_EQ(textOf("blk_cccccccc"), "abcdef");
    EXPECT_EQ(undo->undoActionName(), "Typing");
    EXPECT_EQ(undoSteps(), 2);
    EXPECT_EQ(field("blk_cccccccc")->text(), QString());
}

TEST_F(TypingTest, undoFromTheKeyboardTakesBackOneThingAtATimeThroughTheStore)
{
    focusField("blk_aaaaaaaa");
    type("blk_aaaaaaaa", QStringLiteral(" One"));
    // A split in another block comes between two runs of typing. It keeps them apart in the
    // history although no time passes, which leaves exactly three steps to undo.
    act([&] { store().blocks().split("blk_bbbbbbbb", 3, std::nullopt); });
    EXPECT_EQ(undo->undoActionName(), "New Paragraph");
    focusField("blk_aaaaaaaa");
    type("blk_aaaaaaaa", QStringLiteral(" two"));
    ASSERT_TRUE(field("blk_aaaaaaaa")->hasFocus());

    QTest::keyClick(field("blk_aaaaaaaa"), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(textOf("blk_aaaaaaaa"), "First. One");
    EXPECT_EQ(field("blk_aaaaaaaa")->text(), QStringLiteral("First. One"));
    QTest::keyClick(field("blk_aaaaaaaa"), Qt::Key_Z, Qt::ControlModifier);
    // Focus is in the first block, yet this undo rejoins the second: steps come back in the order
    // they were made, wherever the caret is.
    EXPECT_EQ(textOf("blk_bbbbbbbb"), "Second.");
    EXPECT_EQ(textOf("blk_aaaaaaaa"), "First. One");
    QTest::keyClick(field("blk_aaaaaaaa"), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(textOf("blk_aaaaaaaa"), "First.");
    EXPECT_FALSE(undo->canUndo());

    // Both redo shortcuts are mixed to show that they work on the same history.
    QTest::keyClick(field("blk_aaaaaaaa"), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(field("blk_aaaaaaaa"), Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(field("blk_aaaaaaaa"), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(textOf("blk_aaaaaaaa"), "First. One two") << "no letter lost";
    EXPECT_EQ(textOf("blk_bbbbbbbb"), "Sec");
}

TEST_F(TypingTest, aChangeFromElsewhereShowsAtOnceAndTheNextKeyAddsToIt)
{
    focusField("blk_aaaaaaaa");
    auto* typing = field("blk_aaaaaaaa");
    auto cursor = typing->textCursor();
    // A selection from 2 to 4 shows that an outside change keeps both ends, not just the caret.
    cursor.setPosition(2);
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    typing->setTextCursor(cursor);

    act([&] { store().blocks().update("blk_aaaaaaaa", "Fixed by a client.", std::nullopt, true); });
    EXPECT_EQ(field("blk_aaaaaaaa"), typing) << "the same field";
    EXPECT_TRUE(typing->hasFocus());
    EXPECT_EQ(typing->text(), QStringLiteral("Fixed by a client."));
    EXPECT_EQ(typing->textCursor().anchor(), 2);
    EXPECT_EQ(typing->textCursor().position(), 4);

    typing->placeCaret(5);
    type("blk_aaaaaaaa", QStringLiteral("!"));
    EXPECT_EQ(textOf("blk_aaaaaaaa"), "Fixed! by a client.");

    act([&] { store().blocks().update("blk_aaaaaaaa", "Hi", std::nullopt, true); });
    // The caret stood at 6, behind the "!", and the new text is 2 long.
    EXPECT_EQ(typing->textCursor().position(), 2) << "clamped to the shorter text";
    type("blk_aaaaaaaa", QStringLiteral("?"));
    EXPECT_EQ(textOf("blk_aaaaaaaa"), "Hi?");
}

TEST_F(TypingTest, typingNeverWritesIntoABlockTheFocusDoesNotName)
{
    focusField("blk_aaaaaaaa");
    // Keyboard focus stays in the first field while the controller names the second, so the two
    // disagree when the keys arrive.
    controller.setFocus(EditorFocus::block("blk_bbbbbbbb"));
    type("blk_aaaaaaaa", QStringLiteral("zz"));
    EXPECT_EQ(textOf("blk_bbbbbbbb"), "Second.");
    EXPECT_EQ(textOf("blk_aaaaaaaa"), "First.")
        << "nothing is written while the focus is said to be elsewhere";

    controller.setFocus(EditorFocus::block("blk_aaaaaaaa"));
    type("blk_aaaaaaaa", QStringLiteral("!"));
    // The letters typed meanwhile stayed in the field, and the next accepted key stores them along
    // with its own.
    EXPECT_EQ(textOf("blk_aaaaaaaa"), "First.zz!");
    EXPECT_EQ(textOf("blk_bbbbbbbb"), "Second.");
}

TEST_F(TypingTest, keysTypedWhileTheCaretWaitsGoIntoTheWaitingBlock)
{
    focusField("blk_aaaaaaaa");
    // With rows held back the target can't take the caret yet, so the controller keeps it pending
    // and retries at intervals.
    column->holdRowsBack(3);
    controller.focusBlock("blk_cccccccc", Caret::end());
    ASSERT_TRUE(controller.pendingCaret());
    type("blk_aaaaaaaa", QStringLiteral("Hi"));
    EXPECT_EQ(textOf("blk_aaaaaaaa"), "First.");
    // The retries run on the queue's time. Once the caret lands, the held keys go into the third
    // block, and the first must show no trace of them.
    for (int step = 0; step < 5; ++step)
        queue.advance(BlockEditorController::caretRetryInterval);
    EXPECT_EQ(controller.pendingCaret(), std::nullopt);
    EXPECT_TRUE(field("blk_cccccccc")->hasFocus());
    EXPECT_EQ(textOf("blk_cccccccc"), "Hi");
    EXPECT_EQ(field("blk_aaaaaaaa")->text(), QStringLiteral("First."));
}

} // namespace
