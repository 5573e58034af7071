#include "editor/kit/KeyTest.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>

#include <memory>
#include <string>

using namespace editortest;

namespace {

using BlockFieldTest = KeyTest;

// Only the field with the focus shows a selection, and it is the one Copy takes; a menu opened over
// the field keeps it.
TEST_F(BlockFieldTest, aFieldThatLosesTheFocusDropsItsSelection)
{
    openBlocks({makeBlock("blk_aaaaaaaa", "First paragraph"), makeBlock("blk_bbbbbbbb", "Second one")});
    place("blk_aaaaaaaa", 0);
    press(Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(field("blk_aaaaaaaa")->textCursor().hasSelection());

    place("blk_bbbbbbbb", 0);
    press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_FALSE(field("blk_aaaaaaaa")->textCursor().hasSelection());
    EXPECT_EQ(field("blk_aaaaaaaa")->textCursor().position(), 15) << "the caret's place is kept";
    press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "Second one");

    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(field("blk_bbbbbbbb"), &popup);
    EXPECT_TRUE(field("blk_bbbbbbbb")->textCursor().hasSelection()) << "a menu over the field keeps it";
}

// A paste of several paragraphs moves the caret on to the last of them; the block pasted into
// draws none, as any field without the focus.
TEST_F(BlockFieldTest, aPasteOfParagraphsLeavesNoCaretDrawnInTheFirstBlock)
{
    openBlocks({makeBlock("blk_aaaaaaaa", "Before after"), makeBlock("blk_bbbbbbbb", "")});
    QApplication::clipboard()->setText(QStringLiteral("One\n\nTwo"));
    place("blk_aaaaaaaa", 7);
    press(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(texts(), (std::vector<std::string> {"Before One", "Twoafter", ""}));
    auto* first = field("blk_aaaaaaaa");
    ASSERT_FALSE(first->hasFocus());
    const auto drawn = first->grab().toImage();
    // What a field that has lost the focus draws.
    QFocusEvent lost(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(first, &lost);
    EXPECT_TRUE(drawn == first->grab().toImage()) << "a caret was drawn in the block";
}

// The field's own menu: Undo and Redo are the window's, offered when it has a step; Paste and Select
// All show their keys as Cut and Copy do.
TEST_F(BlockFieldTest, theFieldsMenuUndoesThroughTheWindowAndShowsEveryKey)
{
    openBlocks({makeBlock("blk_aaaaaaaa", "Hello")});
    const auto openMenu = [this] {
        auto* edit = field("blk_aaaaaaaa");
        QContextMenuEvent event(
            QContextMenuEvent::Mouse, QPoint(4, 4), edit->viewport()->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(edit->viewport(), &event);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        EXPECT_NE(menu, nullptr);
        return menu;
    };
    // The window is active again once the menu has gone.
    const auto closeMenu = [this](QMenu* menu) {
        menu->close();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        settle();
    };
    const auto item
        = [](QMenu* menu, const char* name) { return menu->findChild<QAction*>(QString::fromLatin1(name)); };

    // The keys of the window's Edit menu, which the text edit leaves out of its own menu.
    for (const auto& keys :
        {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
            QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::CTRL | Qt::Key_C),
            QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::CTRL | Qt::Key_A)}) {
        auto* action = new QAction(window.get());
        action->setShortcut(keys);
        window->addAction(action);
    }

    place("blk_aaaaaaaa", 5);
    auto* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(item(menu, "edit-undo")->isEnabled()) << "nothing to undo yet";
    EXPECT_FALSE(item(menu, "edit-redo")->isEnabled());
    const std::pair<const char*, const char*> keys[]
        = {{"edit-undo", "Ctrl+Z"}, {"edit-redo", "Ctrl+Shift+Z"}, {"edit-cut", "Ctrl+X"},
            {"edit-copy", "Ctrl+C"}, {"edit-paste", "Ctrl+V"}, {"select-all", "Ctrl+A"}};
    for (const auto& [name, key] : keys)
        EXPECT_EQ(item(menu, name)->text().section(QLatin1Char('\t'), 1).toStdString(), key) << name;
    closeMenu(menu);

    place("blk_aaaaaaaa", 5);
    press(Qt::Key_X);
    ASSERT_EQ(textOf("blk_aaaaaaaa"), "Hellox");
    menu = openMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(item(menu, "edit-undo")->isEnabled());
    act([&] { item(menu, "edit-undo")->trigger(); });
    closeMenu(menu);
    EXPECT_EQ(textOf("blk_aaaaaaaa"), "Hello");

    menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(item(menu, "edit-undo")->isEnabled());
    ASSERT_TRUE(item(menu, "edit-redo")->isEnabled());
    act([&] { item(menu, "edit-redo")->trigger(); });
    closeMenu(menu);
    EXPECT_EQ(textOf("blk_aaaaaaaa"), "Hellox");
}

} // namespace
