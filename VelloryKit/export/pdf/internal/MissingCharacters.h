#pragma once

#include <pango/pango.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellory::PDFRenderer {

// Characters no face has are set and drawn as boxes of our own. Pango would measure them by each
// thread's font map, which gives a thread-dependent width (sometimes none at all), so the same book
// would come out different from run to run and such characters could vanish from the page. A box
// depends on the character's class and the type size alone, on every thread.

// A character no installed face can draw; it prints as a box.
struct MissingGlyph {
    std::size_t offset = 0; // byte offset in the text
    std::string character; // its UTF-8 bytes
};

// The characters of the text that no face has, offsets from the text's start, in order. White
// space, invisible marks and characters that decompose into characters faces have are not missing.
std::vector<MissingGlyph> charactersNoFaceHas(std::string_view text);

// The attribute that sets the character in its box at the type size: a wide character (Hangul,
// Chinese) a full em, others 0.6 em. The caller places it over the character's bytes and owns it.
PangoAttribute* newMissingCharacterBox(std::string_view character, double size);

// The box a run of missing characters is set in: the outline drawn for each, from the glyph's origin
// on the baseline (y grows downwards), and the type size. In points.
struct MissingCharacterBox {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double size = 0;
};

// The box of the item's characters; none when the item is not of missing characters.
std::optional<MissingCharacterBox> missingCharacterBox(const PangoItem& item);

} // namespace vellory::PDFRenderer
