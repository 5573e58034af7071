#include "store/TypingPath.h"

#include "platform/UndoManager.h"
#include "store/LibraryStore.h"
#include "store/TextFields.h"

#include <utility>

namespace vellory {

TypingPath::TypingPath(LibraryStore& store)
    : store_(store)
{
}

void TypingPath::type(const TypedField& field, std::string text)
{
    const auto before = store_.textFields().set(field, std::move(text));
    auto undoManager = before ? store_.undoManager() : nullptr;
    if (!undoManager)
        return;
    undoManager->registerCoalescing({field.key(), pause}, actionName, [&] {
        return [this, alive = std::weak_ptr<int>(lifetime_), field, text = *before] {
            if (alive.lock())
                restore(field, text);
        };
    });
}

void TypingPath::endBurst()
{
    if (auto undoManager = store_.undoManager())
        undoManager->endCoalescing();
}

void TypingPath::restore(const TypedField& field, const SharedText& text)
{
    const auto current = store_.textFields().set(field, text);
    // The inverse, so that undo and redo alternate; a field that has gone gives a step that does
    // nothing rather than a hole in the stack. It is registered while undoing, so it joins nothing.
    if (auto undoManager = store_.undoManager()) {
        undoManager->registerUndo(
            [this, alive = std::weak_ptr<int>(lifetime_), field, text = current.value_or(text)] {
                if (alive.lock())
                    restore(field, text);
            });
        undoManager->setActionName(actionName);
    }
}

} // namespace vellory
