/*
 * Holds a section's page layout as five separate choices and ties them to their stored form. The
 * struct's member initialisers are the standard layout, so a default-constructed value equals
 * SectionLayout::standard. The field table gives each member its key, and the RawValues tables
 * pair each enumerator with its string.
 */
#pragma once

#include "model/file/RawValue.h"
#include "model/records/RecordFields.h"

namespace vellory {

enum class LayoutKind { flow, pictureLeftTextRight, textLeftPictureRight };
enum class PictureFit { bleed, margins };
// The fit here is a choice of crop, apart from the PictureFit type: a layout may hold
// PictureFit::margins together with PictureCrop::fill.
enum class PictureCrop { fill, fit };
enum class TextPosition { top, third, middle, bottom };
enum class LayoutTextAlignment { left, center };

// How a paged PDF lays out one section: running text, or a two-page opening of text facing the
// section's first picture. The picture, crop, position and alignment matter for picture layouts only.
struct SectionLayout {
    // summary() names these same defaults in its own tests, so changing one here means changing it
    // there too, or menus would describe the wrong settings as special.
    LayoutKind kind = LayoutKind::flow;
    PictureFit picture = PictureFit::bleed;
    PictureCrop crop = PictureCrop::fill;
    TextPosition textPosition = TextPosition::middle;
    LayoutTextAlignment textAlignment = LayoutTextAlignment::center;

    static const SectionLayout standard;

    // Compares all five members, so two flow layouts that differ only in crop are unequal although
    // crop has no effect on them.
    friend bool operator==(const SectionLayout&, const SectionLayout&) = default;
};

namespace fieldtable {

// Each field falls back to the standard layout's on its own.
template<> struct Fields<SectionLayout> {
    static constexpr auto list = std::tuple {
        field("crop", &SectionLayout::crop).lenient(),
        field("kind", &SectionLayout::kind).lenient(),
        field("picture", &SectionLayout::picture).lenient(),
        field("textAlignment", &SectionLayout::textAlignment).lenient(),
        field("textPosition", &SectionLayout::textPosition).lenient(),
    };
};

} // namespace fieldtable

// Defined after the struct because a constant of the struct's own type needs the complete type.
inline constexpr SectionLayout SectionLayout::standard {};

// A new enumerator needs a row and a larger size. Raising the size alone still compiles, and
// leaves a last pair of flow with an empty string.
template<> struct RawValues<LayoutKind> {
    static constexpr std::array<std::pair<LayoutKind, std::string_view>, 3> table {{
        {LayoutKind::flow, "flow"},
        {LayoutKind::pictureLeftTextRight, "picture_left_text_right"},
        {LayoutKind::textLeftPictureRight, "text_left_picture_right"},
    }};
};

template<> struct RawValues<PictureFit> {
    static constexpr std::array<std::pair<PictureFit, std::string_view>, 2> table {{
        {PictureFit::bleed, "bleed"},
        {PictureFit::margins, "margins"},
    }};
};

template<> struct RawValues<PictureCrop> {
    static constexpr std::array<std::pair<PictureCrop, std::string_view>, 2> table {{
        {PictureCrop::fill, "fill"},
        {PictureCrop::fit, "fit"},
    }};
};

template<> struct RawValues<TextPosition> {
    static constexpr std::array<std::pair<TextPosition, std::string_view>, 4> table {{
        {TextPosition::top, "top"},
        {TextPosition::third, "third"},
        {TextPosition::middle, "middle"},
        {TextPosition::bottom, "bottom"},
    }};
};

template<> struct RawValues<LayoutTextAlignment> {
    static constexpr std::array<std::pair<LayoutTextAlignment, std::string_view>, 2> table {{
        {LayoutTextAlignment::left, "left"},
        {LayoutTextAlignment::center, "center"},
    }};
};

} // namespace vellory
