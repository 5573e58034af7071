#pragma once

#include "model/records/Project.h"
#include "model/records/SectionLayout.h"

#include <string>
#include <string_view>

namespace vellory {

// The names the author sees in the layout menus.
std::string_view title(LayoutKind kind);
std::string_view title(PictureFit fit);
std::string_view title(PictureCrop crop);
std::string_view title(TextPosition position);
std::string_view title(LayoutTextAlignment alignment);

// A picture layout lays the section out as a two-page opening of text facing its first picture.
constexpr bool isPicture(LayoutKind kind)
{
    return kind != LayoutKind::flow;
}

// One line for menus: the kind, then only the settings that differ from the standard layout.
std::string summary(const SectionLayout& layout);

// The section's own layout, else the page setup's default for its kind, else the standard one.
// Children are not consulted: every section resolves its own.
SectionLayout effectiveLayout(const Section& section, const Project& project);

} // namespace vellory
