#pragma once

#include <cstdint>
#include <string>

namespace vellory {

// A text field of a project that the author types into: which field, and the identifier of the
// object that holds it, by which the store finds it through its index.
struct TypedField {
    // Each name has its row, in this order, in store/internal/TypedFieldTable.h.
    enum class Name : std::uint8_t {
        blockText,
        sectionTitle,
        sectionSynopsis,
        entryName,
        entrySummary,
        entryBody,
        // The texts of one item of a story-bible entry: an attribute's key and value, a plot
        // beat's text, a relation's label, a picture's caption.
        attributeKey,
        attributeValue,
        beatText,
        relationLabel,
        imageCaption,
        projectTitle,
        projectAuthor,
        projectLanguage,
        projectSynopsis,
        projectStyleGuide,
        // Typed as text; the digits in it are the target (TextFields::wordTargetOf).
        projectWordTarget,
        artDirectionNotes,
    };

    Name name = Name::blockText;
    // The block, section, story-bible entry or project that holds the field.
    std::string objectID;
    // For the texts of an entry's items: the item, within the entry.
    std::string itemID {};

    // Tells fields apart: a burst of typing goes on only in the same field.
    std::string key() const;

    friend bool operator==(const TypedField&, const TypedField&) = default;
};

} // namespace vellory
