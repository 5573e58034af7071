#include "app/EditorWindowTest.h"
#include "editor/BlockEditorController.h"
#include "editor/BlockKeyFilter.h"
#include "editor/RefusalSound.h"

#include <gtest/gtest.h>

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

    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(blocks()[1].text.str(), "");
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(blocks().size(), opened.crossing().blocks.size());
    EXPECT_EQ(blocks()[0].text.str(), original + " Then");
    EXPECT_EQ(undoText(), "Undo Typing");
    press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(blocks()[1].text.str(), "Quiet.");

    // Quit and start again on the same library.
    opened.window.reset();
    opened.store().flushDirty();
    opened.model.reset();
    auto restarted = opened.home.makeModel();
    const auto project = restarted->store().findProject(opened.ferry.id);
    const auto section = findSection(*project, opened.crossing().id);
    EXPECT_EQ(section->blocks[0].text.str(), original + " Then");
    EXPECT_EQ(section->blocks[1].text.str(), "Quiet.");
}

TEST_F(EditorWindowTest, theUndoMenuNamesEachCommand)
{
    ASSERT_NE(editor, nullptr);
    int beeps = 0;
    setRefusalSound([&] { ++beeps; });
    const auto first = blocks()[0];
    field(first.id)->setFocus(Qt::MouseFocusReason);
    settle();
    auto cursor = field(first.id)->textCursor();
    cursor.setPosition(4);
    cursor.setPosition(9, QTextCursor::KeepAnchor);
    field(first.id)->setTextCursor(cursor);

    press(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(undoText(), "Undo Typing");
    EXPECT_EQ(blocks()[0].text.str().substr(0, 13), "The **ferry**");

    QApplication::clipboard()->setText(QStringLiteral("One.\n\nTwo."));
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(undoText(), "Undo New Block");
    EXPECT_EQ(blocks()[1].text.str().substr(0, 6), "Two.**");
    press(Qt::Key_Home);
    press(Qt::Key_Backspace);
    EXPECT_EQ(undoText(), "Undo Join Paragraphs");
    press(Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(undoText(), "Undo Insert Illustration");
    EXPECT_EQ(beeps, 0);
    press(Qt::Key_Return);
    EXPECT_EQ(undoText(), "Undo New Block") << "Return in an empty brief";
    setRefusalSound({});
}

// A menu item or shortcut of the window on one of the block keys never takes it from a block:
// the shell's own, and stand-ins for an Edit menu's Paste, Bold and Italic.
TEST_F(EditorWindowTest, theShellsShortcutsLeaveTheBlockKeysToTheBlocks)
{
    ASSERT_NE(editor, nullptr);
    std::vector<QKeySequence> taken;
    int triggered = 0;
    auto watch = [&](QAction* action) {
        for (const auto& sequence : action->shortcuts()) {
            const QKeyEvent key(QEvent::KeyPress, sequence[0].key(), sequence[0].keyboardModifiers());
            if (blockKey(key) != BlockKey::none) {
                taken.push_back(sequence);
                QObject::connect(action, &QAction::triggered, [&] { ++triggered; });
            }
        }
    };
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
    for (auto* action : opened.window->findChildren<QAction*>())
        watch(action);
    for (auto* shortcut : opened.window->findChildren<QShortcut*>()) {
        const QKeyEvent key(QEvent::KeyPress, shortcut->key()[0].key(), shortcut->key()[0].keyboardModifiers());
        EXPECT_EQ(blockKey(key), BlockKey::none) << shortcut->key().toString().toStdString();
    }
    const std::vector<QKeySequence> standIns = {QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::CTRL | Qt::Key_B),
        QKeySequence(Qt::CTRL | Qt::Key_I), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I),
        QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_M)};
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
        const auto first = blocks()[0].id;
        field(first)->setFocus(Qt::MouseFocusReason);
        settle();
        const auto before = blocks();
        press(sequence[0].key(), sequence[0].keyboardModifiers());
        EXPECT_EQ(triggered, 0);
        EXPECT_TRUE(blocks() != before || editor->controller().commentingBlockID() == first)
            << "the block acted";
        editor->controller().setCommentingBlockID(std::nullopt);
    }
    setRefusalSound({});
}

} // namespace
