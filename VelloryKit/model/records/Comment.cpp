/*
 * Compares two remarks through fieldtable::sameFields, so equality follows the header's field
 * table.
 */
#include "model/records/Comment.h"

#include "model/records/RecordEquality.h"

namespace vellory {

bool operator==(const Comment& a, const Comment& b)
{
    return fieldtable::sameFields(a, b);
}

} // namespace vellory
