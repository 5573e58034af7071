#pragma once

#include "model/file/RawValue.h"

#include <cstdint>

namespace vellory {

// Which side of an opening a page falls on: recto is a right-hand page, verso a left-hand one.
enum class PageSide { recto, verso };

template<> struct RawValues<PageSide> {
    static constexpr std::array<std::pair<PageSide, std::string_view>, 2> table {{
        {PageSide::recto, "recto"},
        {PageSide::verso, "verso"},
    }};
};

// Odd pages are recto, so page 1 opens the book on the right; 0 and negatives are verso.
constexpr PageSide pageSideForPage(std::int64_t page)
{
    return page % 2 == 1 ? PageSide::recto : PageSide::verso;
}

} // namespace vellory
