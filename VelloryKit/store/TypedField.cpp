/*
 * Builds a field's key from its row's key word, the object ID and, when present, ":" plus the item
 * ID.
 */
#include "store/TypedField.h"

#include "store/internal/TypedFieldTable.h"

namespace vellory {

std::string TypedField::key() const
{
    std::string key;
    typedfields::withRow(name, [&](const auto& row) { key = row.keyWord; });
    key += objectID;
    if (!itemID.empty())
        key += ":" + itemID;
    return key;
}

} // namespace vellory
