#pragma once

#include <QKeyCombination>
#include <QList>
#include <QKeySequence>

#include <optional>
#include <span>

class QKeyEvent;

namespace vellory::app {

// What a key does somewhere in the application's windows.
enum class KeyCommand {
    // The menus and the window
    undo,
    redo,
    settings,
    quit,
    textBigger,
    textSmaller,
    textActualSize,
    exportBook,
    cut,
    copy,
    paste,
    selectAll,
    // The reading view
    find,
    closeFind,
    // A block's field
    newParagraph,
    lineFeed,
    joinParagraphs,
    caretLeft,
    caretRight,
    caretUp,
    caretDown,
    comment,
    bold,
    italic,
    insertIllustration,
};

struct KeyBinding {
    KeyCommand command;
    QKeyCombination keys;
};

// Every key the application answers, in one table: the menus' shortcuts, the window's and the
// reading view's, and the keys a block's field turns into block operations. No key is in it twice,
// so no two of them can take one key from each other.
std::span<const KeyBinding> keyTable();

// The keys of the command, in the table's order: the first is the one menus show.
QList<QKeySequence> keysOf(KeyCommand command);
inline QKeySequence keyOf(KeyCommand command)
{
    return keysOf(command).value(0);
}

// The command of a pressed key; the keypad's keys count as the others (its Enter is Return).
std::optional<KeyCommand> commandOf(const QKeyEvent& event);

} // namespace vellory::app
