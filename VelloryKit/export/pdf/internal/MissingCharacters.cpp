#include "export/pdf/internal/MissingCharacters.h"

#include "export/pdf/internal/ExportFaces.h"
#include "export/pdf/internal/PangoUnits.h"

#include <unicode/uchar.h>

#include <array>

namespace vellory::PDFRenderer {

namespace {

// What tells our boxes from other shapes (pictures): the address of this.
const char boxMarker = 0;

constexpr double wideAdvance = 1.0; // in ems
constexpr double narrowAdvance = 0.6;
constexpr double boxInset = 0.1; // either side
constexpr double boxHeight = 0.7; // about the height of capitals
constexpr double ascent = 0.8; // of the character's logical box; its descent is the rest of an em

// Characters that shaping draws without a face of their own: white space and control characters
// (spaces are made from U+0020), invisible marks (variation selectors, joiners, fillers) and the
// non-breaking hyphen (drawn as a hyphen).
bool drawnWithoutOwnGlyph(gunichar c)
{
    return !g_unichar_isgraph(c)
        || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT) || c == 0x2011;
}

bool missing(gunichar c)
{
    if (drawnWithoutOwnGlyph(c) || someFaceHas(c))
        return false;
    // Shaping decomposes a character no face has when faces have its parts (a letter and its marks).
    std::array<gunichar, G_UNICHAR_MAX_DECOMPOSITION_LENGTH> parts {};
    const gsize count = g_unichar_fully_decompose(c, FALSE, parts.data(), parts.size());
    if (count <= 1 || parts[0] == c)
        return true;
    for (gsize i = 0; i < count; ++i) {
        if (!drawnWithoutOwnGlyph(parts[i]) && !someFaceHas(parts[i]))
            return true;
    }
    return false;
}

} // namespace

std::vector<MissingGlyph> charactersNoFaceHas(std::string_view text)
{
    std::vector<MissingGlyph> found;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    for (const char* p = begin; p < end; p = g_utf8_next_char(p)) {
        // Every face that sets text has the ASCII letters.
        if (static_cast<unsigned char>(*p) < 0x80)
            continue;
        const char* next = g_utf8_next_char(p);
        if (missing(g_utf8_get_char(p)))
            found.push_back({static_cast<std::size_t>(p - begin), std::string(p, next)});
    }
    return found;
}

PangoAttribute* newMissingCharacterBox(std::string_view character, double size)
{
    const double advance
        = (g_unichar_iswide(g_utf8_get_char(character.data())) ? wideAdvance : narrowAdvance) * size;
    const PangoRectangle ink {pangoUnits(boxInset * size), -pangoUnits(boxHeight * size),
        pangoUnits(advance - 2 * boxInset * size), pangoUnits(boxHeight * size)};
    const PangoRectangle logical {0, -pangoUnits(ascent * size), pangoUnits(advance), pangoUnits(size)};
    return pango_attr_shape_new_with_data(&ink, &logical, const_cast<char*>(&boxMarker), nullptr, nullptr);
}

std::optional<MissingCharacterBox> missingCharacterBox(const PangoItem& item)
{
    for (GSList* node = item.analysis.extra_attrs; node != nullptr; node = node->next) {
        const auto* attribute = static_cast<const PangoAttribute*>(node->data);
        if (attribute->klass->type != PANGO_ATTR_SHAPE)
            continue;
        const auto* shape = reinterpret_cast<const PangoAttrShape*>(attribute);
        if (shape->data != &boxMarker)
            continue;
        return MissingCharacterBox {pangoPoints(shape->ink_rect.x), pangoPoints(shape->ink_rect.y),
            pangoPoints(shape->ink_rect.width), pangoPoints(shape->ink_rect.height),
            pangoPoints(shape->logical_rect.height)};
    }
    return std::nullopt;
}

} // namespace vellory::PDFRenderer
