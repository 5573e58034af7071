/*
 * Keeps the key bindings in one constant table and searches it both ways: from a command to its
 * keys and from a pressed key to its command. Both searches run from the top, so the order of the
 * rows decides which key keysOf puts first, while commandOf relies on no key being there twice.
 */
#include "core/Keys.h"

#include <QKeyEvent>

#include <array>

namespace vellory::app {

namespace {

constexpr auto ctrl = Qt::ControlModifier;
constexpr auto shift = Qt::ShiftModifier;
constexpr auto alt = Qt::AltModifier;
// Lets a plain key be written as a QKeyCombination like the other rows.
constexpr auto none = Qt::NoModifier;

using enum KeyCommand;

// The count has to change with the rows: too many rows do not compile, and an entry left over
// would be bound to undo, the first command.
constexpr std::array<KeyBinding, 33> table {{
    {undo, ctrl | Qt::Key_Z},
    {redo, ctrl | shift | Qt::Key_Z},
    {settings, ctrl | Qt::Key_Comma},
    {quit, ctrl | Qt::Key_Q},
    {textBigger, ctrl | Qt::Key_Plus},
    {textBigger, ctrl | Qt::Key_Equal},
    {textSmaller, ctrl | Qt::Key_Minus},
    {textActualSize, ctrl | Qt::Key_0},
    {exportBook, ctrl | shift | Qt::Key_E},
    {cut, ctrl | Qt::Key_X},
    {cut, shift | Qt::Key_Delete},
    {copy, ctrl | Qt::Key_C},
    {copy, ctrl | Qt::Key_Insert},
    {paste, ctrl | Qt::Key_V},
    {paste, shift | Qt::Key_Insert},
    {selectAll, ctrl | Qt::Key_A},
    {find, ctrl | Qt::Key_F},
    {closeFind, none | Qt::Key_Escape},
    {newParagraph, none | Qt::Key_Return},
    {newParagraph, none | Qt::Key_Enter},
    {lineFeed, shift | Qt::Key_Return},
    {lineFeed, alt | Qt::Key_Return},
    {lineFeed, shift | Qt::Key_Enter},
    {lineFeed, alt | Qt::Key_Enter},
    {joinParagraphs, none | Qt::Key_Backspace},
    {caretLeft, none | Qt::Key_Left},
    {caretRight, none | Qt::Key_Right},
    {caretUp, none | Qt::Key_Up},
    {caretDown, none | Qt::Key_Down},
    {comment, ctrl | alt | Qt::Key_M},
    {bold, ctrl | Qt::Key_B},
    {italic, ctrl | Qt::Key_I},
    {insertIllustration, ctrl | shift | Qt::Key_I},
}};

// The keypad modifier is left out, so that the keypad's Enter matches its plain row. Meta is kept
// although no row uses it: a key pressed with Meta therefore matches nothing.
constexpr auto modifierMask = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

} // namespace

std::span<const KeyBinding> keyTable()
{
    return table;
}

QList<QKeySequence> keysOf(KeyCommand command)
{
    QList<QKeySequence> keys;
    for (const KeyBinding& binding : table) {
        if (binding.command == command)
            keys.append(QKeySequence(binding.keys));
    }
    return keys;
}

std::optional<KeyCommand> commandOf(const QKeyEvent& event)
{
    const QKeyCombination pressed(event.modifiers() & modifierMask, static_cast<Qt::Key>(event.key()));
    for (const KeyBinding& binding : table) {
        // The modifiers must match exactly: Ctrl+Shift+Z finds redo and never undo, and Shift+Left
        // finds nothing.
        if (binding.keys == pressed)
            return binding.command;
    }
    return std::nullopt;
}

} // namespace vellory::app
