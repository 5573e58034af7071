/*
 * Decides when an art direction counts as empty, which a shape or pictures setting alone does not
 * prevent, and when two match.
 */
#include "model/ArtDirection.h"

#include "model/TextEquality.h"
#include "platform/Text.h"

namespace vellory {

bool ArtDirection::isEmpty() const
{
    return text::trimWhitespaceAndNewlines(notes).empty() && !style;
}

bool operator==(const ArtDirection& a, const ArtDirection& b)
{
    return sameText(a.notes, b.notes) && sameOptionalText(a.style, b.style) && a.shape == b.shape
        && a.pictures == b.pictures;
}

} // namespace vellory
