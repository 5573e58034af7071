#pragma once

#include "model/records/SharedText.h"
#include "store/TypedField.h"

#include <chrono>
#include <memory>
#include <string>

namespace vellory {

class LibraryStore;

// The author's typing: every keystroke is written at once through the store's text fields
// (TextFields.h), without an undo step of the project, and each burst of typing in one field is
// one undo step, "Typing", whose undo puts back that field's text from before the burst and
// nothing else. Undoing an earlier step (which puts back a whole project) therefore never meets
// text typed after it. The burst is the undo manager's coalescing of the step under the field's
// key: it ends when the author pauses, moves the caret or the focus, and when any other undo step
// is registered, undone or redone, so that steps stay in the order of what they changed.
class TypingPath {
public:
    static constexpr std::chrono::seconds pause {2};
    static constexpr const char* actionName = "Typing";

    explicit TypingPath(LibraryStore& store);
    TypingPath(const TypingPath&) = delete;
    TypingPath& operator=(const TypingPath&) = delete;

    // Writes the text into the field. Never fails: a field or project that has gone, or one that
    // cannot be changed, keeps what it holds.
    void type(const TypedField& field, std::string text);
    // The caret moved or the focus changed: the next keystroke starts a new step.
    void endBurst();

private:
    void restore(const TypedField& field, const SharedText& text);

    LibraryStore& store_;
    // Undo steps may outlive this object; they check this first.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

} // namespace vellory
