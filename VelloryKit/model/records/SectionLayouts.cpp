/*
 * Puts layout choices into words and decides which layout applies to a section. summary() builds
 * its line from the title() overloads, so rewording a title rewords the summaries that use it.
 */
#include "model/records/SectionLayouts.h"

#include "platform/text/Text.h"

namespace vellory {

std::string_view title(LayoutKind kind)
{
    switch (kind) {
    case LayoutKind::flow:
        return "Flowing text";
    case LayoutKind::pictureLeftTextRight:
        return "Picture left, text right";
    case LayoutKind::textLeftPictureRight:
        return "Text left, picture right";
    }
    // Only a value outside the enumerators gets here, and it yields an empty name.
    return {};
}

std::string_view title(PictureFit fit)
{
    return fit == PictureFit::bleed ? "Full page" : "Inside the margins";
}

std::string_view title(PictureCrop crop)
{
    return crop == PictureCrop::fill ? "Crop to fill" : "Show whole";
}

std::string_view title(TextPosition position)
{
    switch (position) {
    case TextPosition::top:
        return "Top";
    case TextPosition::third:
        return "A third down";
    case TextPosition::middle:
        return "Middle";
    case TextPosition::bottom:
        return "Bottom";
    }
    return {};
}

std::string_view title(LayoutTextAlignment alignment)
{
    return alignment == LayoutTextAlignment::left ? "Flush left" : "Centred";
}

// Margins and top text on a picture-left layout give "Picture left, text right, picture inside the
// margins, text at top"; the default crop and alignment add nothing.
std::string summary(const SectionLayout& layout)
{
    std::string text(title(layout.kind));
    // A flow layout may still carry picture settings, but they have no effect on it and stay out
    // of the line.
    if (!isPicture(layout.kind))
        return text;
    if (layout.picture == PictureFit::margins)
        text += ", picture " + text::asciiLowercased(title(PictureFit::margins));
    if (layout.crop == PictureCrop::fit)
        text += ", picture " + text::asciiLowercased(title(PictureCrop::fit));
    if (layout.textPosition != TextPosition::middle)
        text += ", text at " + text::asciiLowercased(title(layout.textPosition));
    if (layout.textAlignment == LayoutTextAlignment::left)
        text += ", " + text::asciiLowercased(title(LayoutTextAlignment::left));
    return text;
}

SectionLayout effectiveLayout(const Section& section, const Project& project)
{
    // A layout set on the section wins as a whole: its members are not merged with the page
    // setup's, so an explicit flow layout overrides a picture default.
    if (section.layout)
        return *section.layout;
    if (project.page) {
        if (auto found = project.page->layouts.find(section.kind); found != project.page->layouts.end())
            return found->second;
    }
    return SectionLayout::standard;
}

} // namespace vellory
