/*
 * Drives the block editor in a real window with simulated keys and menu actions, then compares the
 * blocks, the Undo title, the focus and the enabled menu items with what is expected. The tests go
 * from typing, undo and a restart, through the names of undo steps and rival shortcuts on the
 * block keys, to the Edit menu's text commands. The clipboard and the refusal sound are shared by
 * the whole process, so the tests that depend on them set them first, and a replaced sound is
 * cleared again at the end.
 */
#include "app/EditorWindowTest.h"
#include "editor/blocks/BlockEditorController.h"
#include "editor/blocks/BlockKeyFilter.h"
#include "editor/blocks/RefusalSound.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

using namespace apptest;

namespace {

TEST_F(EditorWindowTest, typingReturnAndUndoAsInAnyEditorAndTheTextSurvivesARestart)
{
    ASSERT_NE(editor, nullptr) << "the section opens on its editable page";
    const auto first = blocks()[0];
    const std::string original(first.text.str());
    auto* paragraph = field(first.id);
    QTest::mouseClick(paragraph->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
    settle();
    ASSERT_EQ(focused(), paragraph);
    // Puts the caret at the end of the whole text, so what is typed next is appended wherever the
    // click landed.
    press(Qt::Key_End, Qt::ControlModifier);

    type(" Then");
    EXPECT_EQ(undoText(), "Undo Typing");
    press(Qt::Key_Return);
    EXPECT_EQ(undoText(), "Undo New Paragraph");
    type("Quiet.");
    auto now = blocks();
    EXPECT_EQ(now[0].text.str(), original + " Then");
    EXPECT_EQ(now[1].text.str(), "Quiet.");
    EXPECT_EQ(now.size(), opened.crossing().blocks.size() + 1);
    EXPECT_EQ(focused(), field(now[1].id));

    // Typing before Return, Return itself and typing after it are three undo steps. The first undo
    // empties the new paragraph, the second removes it, and " Then" stays because its step has not
    // been undone.
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(blocks()[1].text.str(), "");
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(blocks().size(), opened.crossing().blocks.size());
    EXPECT_EQ(blocks()[0].text.str(), original + " Then");
    EXPECT_EQ(undoText(), "Undo Typing");
    EXPECT_EQ(focused(), field(first.id)) << "the caret is back where the paragraph was made";
    EXPECT_TRUE(opened.window->editMenu().paste()->isEnabled());
    // Two redos mirror the two undos: the first brings the paragraph back, the second its text.
    press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(blocks()[1].text.str(), "Quiet.");

    // Quit and start again on the same library.
    opened.window.reset();
    // The window is dropped before this and the model after it, so the edits are flushed before a
    // second model is made on the same home. What that model finds has to come from the saved
    // library.
    opened.store().flushDirty();
    opened.model.reset();
    auto restarted = opened.home.makeModel();
    const auto project = restarted->store().findProject(opened.ferry.id);
    const auto section = findSection(*project, opened.crossing().id);
    EXPECT_EQ(section->blocks[0].text.str(), original + " Then");
    EXPECT_EQ(section->blocks[1].text.str(), "Quiet.");
}

// Runs one command after another on the same text and checks the Undo title after each, so every
// step starts from the blocks the previous one left.
TEST_F(EditorWindowTest, theUndoMenuNamesEachCommand)
{
    ASSERT_NE(editor, nullptr);
    int beeps = 0;
    setRefusalSound([&] { ++beeps; });
    const auto first = blocks()[0];
    field(first.id)->setFocus(Qt::MouseFocusReason);
    settle();
    auto cursor = field(first.id)->textCursor();
    // The first call places both ends of the selection at 4, the second moves the caret to 9 and
    // keeps the anchor. That selects "ferry" in a text starting "The ferry".
    cursor.setPosition(4);
    cursor.setPosition(9, QTextCursor::KeepAnchor);
    field(first.id)->setTextCursor(cursor);

    press(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(undoText(), "Undo Typing");
    // Thirteen characters are the four of "The ", the five of "ferry" and two pairs of asterisks.
    EXPECT_EQ(blocks()[0].text.str().substr(0, 13), "The **ferry**");

    // The blank line makes the paste two blocks. The second begins with "Two." and goes on with
    // the text after the caret, which starts with the closing asterisks of the bold word.
    QApplication::clipboard()->setText(QStringLiteral("One.\n\nTwo."));
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(undoText(), "Undo New Block");
    EXPECT_EQ(blocks()[1].text.str().substr(0, 6), "Two.**");
    // Backspace joins two blocks when the caret is at the start of the second; without Home it
    // would delete a character.
    press(Qt::Key_Home);
    press(Qt::Key_Backspace);
    EXPECT_EQ(undoText(), "Undo Join Paragraphs");
    press(Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(undoText(), "Undo Insert Illustration");
    EXPECT_EQ(beeps, 0);
    press(Qt::Key_Return);
    EXPECT_EQ(undoText(), "Undo New Block") << "Return in an empty brief";
    // The callback refers to the local counter, so it has to be replaced before the test returns.
    setRefusalSound({});
}

// A menu item or shortcut of the window on one of the block keys never takes it from a block:
// the shell's own, and stand-ins for an Edit menu's Paste, Bold and Italic.
TEST_F(EditorWindowTest, theShellsShortcutsLeaveTheBlockKeysToTheBlocks)
{
    // Gathers the shortcuts that coincide with a block key and connects a counter to their
    // actions, then presses each one in a focused block. The counter must stay at zero while the
    // block reacts.
    ASSERT_NE(editor, nullptr);
    std::vector<QKeySequence> taken;
    int triggered = 0;
    auto watch = [&](QAction* action) {
        for (const auto& sequence : action->shortcuts()) {
            // Turns the shortcut's first key combination into the key event a press would send, so
            // blockKey() decides whether the two collide.
            const QKeyEvent key(QEvent::KeyPress, sequence[0].key(), sequence[0].keyboardModifiers());
            if (blockKey(key) != BlockKey::none) {
                taken.push_back(sequence);
                QObject::connect(action, &QAction::triggered, [&] { ++triggered; });
            }
        }
    };
    // A std::function rather than auto, because the lambda has to call itself for submenus.
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        for (auto* action : menu->actions()) {
            watch(action);
            if (action->menu())
                walk(action->menu());
        }
    };
    for (auto* action : opened.window->menuBar()->actions()) {
        if (action->menu())
            walk(action->menu());
    }
    // Also reaches actions that are in no menu. One found both ways is listed twice, which does no
    // harm: its key is pressed twice, and the expected count is zero.
    for (auto* action : opened.window->findChildren<QAction*>())
        watch(action);
    // QShortcut objects are held to a stricter rule than actions: none may sit on a block key at
    // all.
    for (auto* shortcut : opened.window->findChildren<QShortcut*>()) {
        const QKeyEvent key(
            QEvent::KeyPress, shortcut->key()[0].key(), shortcut->key()[0].keyboardModifiers());
        EXPECT_EQ(blockKey(key), BlockKey::none) << shortcut->key().toString().toStdString();
    }
    const std::vector<QKeySequence> standIns = {QKeySequence(Qt::CTRL | Qt::Key_V),
        QKeySequence(Qt::CTRL | Qt::Key_B), QKeySequence(Qt::CTRL | Qt::Key_I),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_M)};
    for (const auto& sequence : standIns) {
        auto* action = new QAction(opened.window.get());
        action->setShortcut(sequence);
        opened.window->addAction(action);
        QObject::connect(action, &QAction::triggered, [&] { ++triggered; });
        taken.push_back(sequence);
    }
    setRefusalSound([] {});
    QApplication::clipboard()->setText(QStringLiteral("One.\n\nTwo."));
    for (const auto& sequence : taken) {
        SCOPED_TRACE(sequence.toString().toStdString());
        // Read anew on each pass, since the key pressed before may have changed the blocks.
        const auto first = blocks()[0].id;
        field(first)->setFocus(Qt::MouseFocusReason);
        settle();
        const auto before = blocks();
        press(sequence[0].key(), sequence[0].keyboardModifiers());
        EXPECT_EQ(triggered, 0);
        // A key may leave the blocks alone and set the commented block instead, so either change
        // counts as a reaction.
        EXPECT_TRUE(blocks() != before || editor->controller().commentingBlockID() == first)
            << "the block acted";
        // Cleared so that the next key cannot pass on a value left by this one.
        editor->controller().setCommentingBlockID(std::nullopt);
    }
    setRefusalSound({});
}

namespace {

// Matches the top-level menu by its title and gives null if there is none, which the caller must
// check.
QMenu* editMenuOf(QMainWindow& window)
{
    for (auto* action : window.menuBar()->actions()) {
        if (action->menu() && action->menu()->title() == QStringLiteral("Edit"))
            return action->menu();
    }
    return nullptr;
}

// Which of Cut, Copy, Paste and Select All the menu offers once opened: "xcpa", "-" for an item
// greyed out.
QString offered(QMenu& menu, const EditMenu& edit)
{
    // Emitted by hand, so that what is connected to the menu's opening runs without a popup
    // appearing.
    Q_EMIT menu.aboutToShow();
    QString letters;
    for (const auto& [action, letter] : {std::pair {edit.cut(), 'x'}, std::pair {edit.copy(), 'c'},
             std::pair {edit.paste(), 'p'}, std::pair {edit.selectAll(), 'a'}})
        letters += action->isEnabled() ? QLatin1Char(letter) : QLatin1Char('-');
    return letters;
}

} // namespace

// The Edit menu's Cut, Copy, Paste and Select All act on the focused text field, with the desktop's
// keys, and are greyed out where they cannot act; Paste in a block is the block's paste.
TEST_F(EditorWindowTest, theEditMenusTextCommandsActOnTheFocusedField)
{
    ASSERT_NE(editor, nullptr);
    auto& edit = opened.window->editMenu();
    auto* menu = editMenuOf(*opened.window);
    ASSERT_NE(menu, nullptr);
    QStringList titles;
    for (auto* action : menu->actions())
        titles << (action->isSeparator() ? QStringLiteral("-")
                                         : action->text() + QLatin1Char(' ') + action->shortcut().toString());
    // The first two entries are skipped; the comparison starts at the separator after them.
    EXPECT_EQ(
        titles.mid(2), (QStringList {"-", "Cut Ctrl+X", "Copy Ctrl+C", "Paste Ctrl+V", "Select All Ctrl+A"}));
    EXPECT_EQ(edit.paste()->shortcuts(),
        (QList<QKeySequence> {QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)}));

    const auto first = blocks()[0];
    const std::string original(first.text.str());
    auto* paragraph = field(first.id);
    paragraph->setFocus(Qt::MouseFocusReason);
    settle();
    // The clipboard may still hold text from an earlier test, which would enable Paste.
    QApplication::clipboard()->clear();
    EXPECT_EQ(offered(*menu, edit), "---a") << "nothing selected, nothing copied";
    auto cursor = paragraph->textCursor();
    cursor.setPosition(4);
    cursor.setPosition(9, QTextCursor::KeepAnchor);
    paragraph->setTextCursor(cursor);
    // The selection enables Cut and Copy, while Paste stays grey because the clipboard is still
    // empty.
    EXPECT_EQ(offered(*menu, edit), "xc-a");

    edit.copy()->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "ferry");
    EXPECT_EQ(offered(*menu, edit), "xcpa");
    edit.cut()->trigger();
    settle();
    // "The ferry" is nine characters, so substr(9) is what follows the cut word. The caret stays
    // at the gap, and the paste after this restores the original.
    EXPECT_EQ(blocks()[0].text.str(), "The " + original.substr(9));
    edit.paste()->trigger();
    settle();
    EXPECT_EQ(blocks()[0].text.str(), original);
    edit.selectAll()->trigger();
    EXPECT_EQ(paragraph->textCursor().selectedText().size(), paragraph->textLength());

    // Several paragraphs pasted from the menu become blocks, as with Ctrl+V.
    QApplication::clipboard()->setText(QStringLiteral("One.\n\nTwo."));
    // Moving to the end drops the selection Select All made; otherwise the paste would replace the
    // paragraph instead of adding to it.
    cursor = paragraph->textCursor();
    cursor.movePosition(QTextCursor::End);
    paragraph->setTextCursor(cursor);
    edit.paste()->trigger();
    settle();
    EXPECT_EQ(blocks()[0].text.str(), original + "One.");
    EXPECT_EQ(blocks()[1].text.str(), "Two.");
    EXPECT_EQ(undoText(), "Undo New Block");

    // A line edit, and one that hides what it holds.
    auto* line = new QLineEdit(QStringLiteral("harbour"), opened.window->rootView().detail());
    // A child added to a parent already on screen stays hidden until shown, and a hidden widget
    // cannot take the focus.
    line->show();
    line->setFocus();
    settle();
    line->selectAll();
    EXPECT_EQ(offered(*menu, edit), "xcpa");
    line->setEchoMode(QLineEdit::Password);
    EXPECT_EQ(offered(*menu, edit), "--pa") << "a hidden entry is never copied out";
    // Read-only rules out Paste as well, so Select All is what remains.
    line->setReadOnly(true);
    EXPECT_EQ(offered(*menu, edit), "---a");

    // Off every text field, nothing is offered and the keys are the focused view's own.
    opened.window->setFocus();
    settle();
    // The clipboard still holds text here, so Paste is grey for want of a text field and not for
    // want of something to paste.
    EXPECT_EQ(offered(*menu, edit), "----");
}

} // namespace
