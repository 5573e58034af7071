#include "core/Keys.h"
#include "editor/blocks/BlockKeyFilter.h"
#include "support/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QKeyEvent>
#include <QShortcut>

#include <set>

using namespace apptest;

namespace {

TEST(KeyTable, noKeyIsBoundTwice)
{
    std::set<int> seen;
    for (const KeyBinding& binding : keyTable())
        EXPECT_TRUE(seen.insert(binding.keys.toCombined()).second) << QKeySequence(binding.keys).toString().toStdString();
}

// Each key of the table reads back as its command, whether or not it comes from the keypad, and
// the keys of a block's field are the ones the block editor acts on.
TEST(KeyTable, aPressedKeyIsReadAsItsCommand)
{
    for (const KeyBinding& binding : keyTable()) {
        SCOPED_TRACE(QKeySequence(binding.keys).toString().toStdString());
        const QKeyEvent pressed(QEvent::KeyPress, binding.keys.key(), binding.keys.keyboardModifiers());
        EXPECT_EQ(commandOf(pressed), binding.command);
        const QKeyEvent keypad(
            QEvent::KeyPress, binding.keys.key(), binding.keys.keyboardModifiers() | Qt::KeypadModifier);
        EXPECT_EQ(commandOf(keypad), binding.command);
        const bool blockCommand = binding.command >= KeyCommand::newParagraph;
        EXPECT_EQ(blockKey(pressed) != BlockKey::none, blockCommand);
    }
    const QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    EXPECT_EQ(commandOf(letter), std::nullopt);
    EXPECT_EQ(blockKey(letter), BlockKey::none);
}

// Every shortcut of the real window, in its menus, its own actions and its widgets, comes from
// the table.
TEST(KeyTable, everyShortcutOfTheWindowIsInTheTable)
{
    OpenWindow opened;
    opened.model->setSelection(SidebarItem::section(opened.crossing().id));
    settle();
    std::set<int> bound;
    for (const KeyBinding& binding : keyTable())
        bound.insert(binding.keys.toCombined());
    int shortcuts = 0;
    auto check = [&](const QKeySequence& sequence) {
        ++shortcuts;
        EXPECT_TRUE(bound.contains(sequence[0].toCombined())) << sequence.toString().toStdString();
    };
    for (auto* action : opened.window->findChildren<QAction*>()) {
        for (const auto& sequence : action->shortcuts())
            check(sequence);
    }
    for (auto* shortcut : opened.window->findChildren<QShortcut*>())
        check(shortcut->key());
    EXPECT_GE(shortcuts, 9);
}

} // namespace
