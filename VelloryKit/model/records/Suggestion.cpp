#include "model/records/Suggestion.h"

#include "platform/text/TextEquality.h"

namespace vellory {

bool Suggestion::isStale(const SharedText& currentBlockText) const
{
    return status == SuggestionStatus::pending && !(originalText == currentBlockText);
}

bool operator==(const Suggestion& a, const Suggestion& b)
{
    return sameText(a.id, b.id) && sameText(a.author, b.author) && a.originalText == b.originalText
        && a.proposedText == b.proposedText && sameText(a.rationale, b.rationale)
        && a.createdAt == b.createdAt && a.status == b.status;
}

} // namespace vellory
