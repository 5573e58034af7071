/*
 * Decides whether art direction says anything beyond its shape and switch, and hands equality to
 * the shared field comparison.
 */
#include "model/records/ArtDirection.h"

#include "model/records/RecordEquality.h"
#include "platform/text/Text.h"

namespace vellory {

bool ArtDirection::isEmpty() const
{
    return text::trimWhitespaceAndNewlines(notes).empty() && !style;
}

bool operator==(const ArtDirection& a, const ArtDirection& b)
{
    return fieldtable::sameFields(a, b);
}

} // namespace vellory
