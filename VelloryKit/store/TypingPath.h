#pragma once

#include "model/records/Project.h"
#include "store/StoreChange.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vellory {

class LibraryStore;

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
// and each burst of typing in one field is one undo step, "Typing", whose undo puts back that
// field's text from before the burst and nothing else. Undoing an earlier step (which puts back a
// whole project) therefore never meets text typed after it. The burst is the undo manager's
// coalescing of the step under the field's key: it ends when the author pauses, moves the caret or
// the focus, and when any other undo step is registered, undone or redone, so that steps stay in
// the order of what they changed.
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
    // Typing into a block's text: the block is found once, through the store's index.
    void typeBlockText(std::string_view blockID, std::string text);
    // The caret moved or the focus changed: the next keystroke starts a new step.
    void endBurst();

private:
    // Writes a text into the field and answers the one it replaced: none when nothing changed.
    using Replace = std::function<std::optional<SharedText>(LibraryStore&, const SharedText&)>;

    // After a keystroke that replaced `before`: the burst's step, made or taken further.
    void typed(const std::string& key, const Replace& replace, const std::optional<SharedText>& before);
    void restore(const Replace& replace, const SharedText& text);

    LibraryStore& store_;
    // Undo steps may outlive this object; they check this first.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

} // namespace vellory
