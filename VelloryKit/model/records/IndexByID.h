#pragma once

#include "model/records/CowList.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace vellory {

// Where the item with the identifier stands in the list; none when the list does not hold it.
template<class Item> std::optional<std::size_t> indexByID(const CowList<Item>& items, std::string_view id)
{
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].id == id)
            return i;
    return std::nullopt;
}

} // namespace vellory
