#include "model/records/Comment.h"

#include "platform/text/TextEquality.h"

namespace vellory {

bool operator==(const Comment& a, const Comment& b)
{
    return sameText(a.id, b.id) && sameText(a.author, b.author) && sameText(a.text, b.text)
        && a.createdAt == b.createdAt && a.resolved == b.resolved;
}

} // namespace vellory
