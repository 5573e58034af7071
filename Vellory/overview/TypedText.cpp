/*
 * Passes each edit of a text field to the store's typing path and tells it when a run of typing
 * ends. The two overloads differ in how they learn of a caret jump: one widget has a signal for
 * it, while for the line edit it is worked out by comparing caret positions.
 */
#include "overview/TypedText.h"

#include "store/LibraryStore.h"
#include "store/TypingPath.h"
#include "widgets/GrowingTextEdit.h"
#include "widgets/WindowUndoKeys.h"

#include <QLineEdit>

#include <memory>

namespace vellory::app {

void typeInto(GrowingTextEdit& edit, LibraryStore& store, TypedField field)
{
    QObject::connect(&edit, &GrowingTextEdit::textEdited, &edit,
        [&store, field = std::move(field)](const QString& text) { store.typing().type(field, text.toStdString()); });
    QObject::connect(&edit, &GrowingTextEdit::caretMoved, &edit, [&store] { store.typing().endBurst(); });
}

void typeInto(QLineEdit& edit, LibraryStore& store, TypedField field)
{
    keepNoOwnUndo(edit);
    // Where typing left the caret: a caret anywhere else has jumped. The line edit tells the edit
    // before the caret's move.
    auto typedCaret = std::make_shared<int>(edit.cursorPosition());
    // Typing at 3 stores 4 here, and the caret signal that follows also reports 4, so the burst
    // goes on. A click to 0 differs from 4 and ends it. Both handlers share the one integer, which
    // lives as long as either connection.
    QObject::connect(&edit, &QLineEdit::textEdited, &edit,
        [&store, &edit, typedCaret, field = std::move(field)](const QString& text) {
            *typedCaret = edit.cursorPosition();
            store.typing().type(field, text.toStdString());
        });
    QObject::connect(&edit, &QLineEdit::cursorPositionChanged, &edit, [&store, typedCaret](int, int caret) {
        if (caret != *typedCaret)
            store.typing().endBurst();
        *typedCaret = caret;
    });
    QObject::connect(&edit, &QLineEdit::editingFinished, &edit, [&store] { store.typing().endBurst(); });
}

} // namespace vellory::app
