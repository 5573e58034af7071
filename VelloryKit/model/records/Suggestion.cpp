/*
 * Judges whether a pending suggestion still fits its block, by canonical equivalence, so a merely
 * recomposed accent isn't stale.
 */
#include "model/records/Suggestion.h"

#include "model/records/RecordEquality.h"

namespace vellory {

bool Suggestion::isStale(const SharedText& currentBlockText) const
{
    return status == SuggestionStatus::pending && !(originalText == currentBlockText);
}

bool operator==(const Suggestion& a, const Suggestion& b)
{
    return fieldtable::sameFields(a, b);
}

} // namespace vellory
