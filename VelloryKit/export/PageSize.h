#pragma once

#include "model/records/Dimensions.h"
#include "model/file/RawValue.h"

#include <array>
#include <optional>
#include <string_view>

namespace vellory {

// The paper of a paged export when the project has no page setup of its own.
enum class PageSize { a4, letter, a5 };

template<> struct RawValues<PageSize> {
    static constexpr std::array<std::pair<PageSize, std::string_view>, 3> table {{
        {PageSize::a4, "a4"},
        {PageSize::letter, "letter"},
        {PageSize::a5, "a5"},
    }};
};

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

// US Letter where the environment's locale measures in the US system, else A4.
PageSize localePageSizeDefault();

} // namespace vellory
