#pragma once

#include "model/records/SharedText.h"
#include "store/TypedField.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace vellory {

class LibraryStore;

// The one way the author's typing reaches a project (store.textFields()): the text of one field,
// written at once and saved, without an undo step of the project (TypingPath.h makes the steps).
class TextFields {
public:
    // Writes the text into the field, whose object is found once, through the store's index; the
    // notice names the object and the field (ChangeScope). Never fails: a field whose object has
    // gone, or a project that cannot be changed, keeps what it holds. Returns the text replaced;
    // none when nothing changed.
    std::optional<SharedText> set(const TypedField& field, SharedText text);

    // The word target a typed text stands for: its digits, up to nine of them, whatever stands
    // between them; none without digits or for zero.
    static std::optional<std::int64_t> wordTargetOf(std::string_view typed);

private:
    friend class LibraryStore;
    explicit TextFields(LibraryStore& store)
        : store_(store)
    {
    }

    LibraryStore& store_;
};

} // namespace vellory
