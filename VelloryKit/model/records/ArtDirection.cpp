#include "model/records/ArtDirection.h"

#include "platform/text/TextEquality.h"
#include "platform/text/Text.h"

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
