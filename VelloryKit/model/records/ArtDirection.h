#pragma once

#include "model/records/ManuscriptKinds.h"
#include "model/records/RecordFields.h"

#include <optional>
#include <string>

namespace vellory {

// The look of the project's pictures, and whether the book has pictures at all.
struct ArtDirection {
    // Medium, palette, line and light, how recurring characters are drawn, what to avoid.
    std::string notes {};
    // The base picture style from the writing assistant's catalog, when one is chosen.
    std::optional<std::string> style {};
    // The shape of every picture whose block has no shape of its own.
    PictureShape shape = PictureShape::landscape;
    // The author's switch; absent until decided, and then the project's kind and content decide.
    std::optional<bool> pictures {};

    // No notes beyond whitespace and no style; the shape and the switch play no part.
    bool isEmpty() const;

    friend bool operator==(const ArtDirection& a, const ArtDirection& b);
};

namespace fieldtable {

template<> struct Fields<ArtDirection> {
    static constexpr auto list = std::tuple {
        field("notes", &ArtDirection::notes),
        field("pictures", &ArtDirection::pictures),
        field("shape", &ArtDirection::shape).lenient(),
        field("style", &ArtDirection::style),
    };
};

} // namespace fieldtable

} // namespace vellory
