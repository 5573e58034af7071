#pragma once

#include "export/RawValueLookup.h"
#include "model/Dimensions.h"

#include <array>
#include <optional>
#include <string_view>

namespace vellory {

// The paper of a paged export when the project has no page setup of its own.
enum class PageSize { a4, letter, a5 };

inline constexpr std::array allPageSizes {PageSize::a4, PageSize::letter, PageSize::a5};

constexpr std::string_view rawValue(PageSize size)
{
    switch (size) {
    case PageSize::a4:
        return "a4";
    case PageSize::letter:
        return "letter";
    case PageSize::a5:
        return "a5";
    }
    return {};
}

constexpr std::string_view title(PageSize size)
{
    switch (size) {
    case PageSize::a4:
        return "A4";
    case PageSize::letter:
        return "US Letter";
    case PageSize::a5:
        return "A5";
    }
    return {};
}

// In PostScript points, portrait.
constexpr Dimensions points(PageSize size)
{
    switch (size) {
    case PageSize::a4:
        return {595.28, 841.89};
    case PageSize::letter:
        return {612, 792};
    case PageSize::a5:
        return {419.53, 595.28};
    }
    return {};
}

constexpr std::optional<PageSize> pageSizeFromRawValue(std::string_view raw)
{
    return caseWithRawValue(allPageSizes, raw);
}

// US Letter where the environment's locale measures in the US system, else A4.
PageSize localePageSizeDefault();

} // namespace vellory
