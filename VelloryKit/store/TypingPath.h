#pragma once

#include "model/records/Project.h"
#include "platform/tasks/MainQueue.h"
#include "platform/Subscription.h"
#include "store/StoreChange.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vellory {

class LibraryStore;
class UndoManager;

// A text field of a project that the author types into (a block's text, a section's title, the
// art direction's notes): where it is, and how to read and write it.
struct TypedField {
    std::string projectID;
    // Tells fields apart: a burst of typing goes on only in the same field.
    std::string key;
    // The field's text; none when the field is gone from the project.
    std::function<std::optional<std::string>(const Project&)> read;
    // Puts the text into the field; changes nothing when the field is gone.
    std::function<void(Project&, const std::string&)> write;
    // Where the change happens, for the store's notice.
    ChangeScope scope {};

    // The text of the block; none when no project holds it.
    static std::optional<TypedField> blockText(const LibraryStore& store, std::string_view blockID);
};

// The author's typing: every keystroke is written at once, without an undo step of the project,
// and each burst of typing in one field registers one undo step, "Typing", whose undo puts back
// that field's text from before the burst and nothing else. Undoing an earlier step (which puts
// back a whole project) therefore never meets text typed after it: a burst ends when the author
// pauses, moves the caret or the focus, and when any other undo step is registered, undone or
// redone, so that steps stay in the order of what they changed.
class TypingPath {
public:
    static constexpr std::chrono::seconds pause {2};
    static constexpr const char* actionName = "Typing";

    TypingPath(LibraryStore& store, MainQueue& queue);
    ~TypingPath();
    TypingPath(const TypingPath&) = delete;
    TypingPath& operator=(const TypingPath&) = delete;

    // Writes the text into the field. Never fails: a field or project that has gone, or one that
    // cannot be changed, keeps what it holds.
    void type(const TypedField& field, std::string text);
    // Typing into a block's text.
    void typeBlockText(std::string_view blockID, std::string text);
    // The caret moved or the focus changed: the next keystroke starts a new step.
    void endBurst();

    // The field of the burst going on, if any.
    const std::optional<std::string>& burstKey() const { return burstKey_; }

private:
    void watch(const std::shared_ptr<UndoManager>& undoManager);
    void registerRestore(
        const std::shared_ptr<UndoManager>& undoManager, const TypedField& field, std::string text);
    void restore(const TypedField& field, const std::string& text);

    LibraryStore& store_;
    MainQueue& queue_;
    std::optional<std::string> burstKey_;
    DelayedTask pauseTimer_;
    std::weak_ptr<UndoManager> watched_;
    Subscription watching_;
    // Our own registration tells the undo manager's observers too; it does not end the burst.
    bool registering_ = false;
    // Undo steps and the pause timer may outlive this object; they check this first.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

} // namespace vellory
