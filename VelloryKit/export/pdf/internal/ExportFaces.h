#pragma once

#include <optional>
#include <string_view>

typedef struct _PangoFontMap PangoFontMap;
typedef struct _cairo_font_face cairo_font_face_t;

namespace vellory::PDFRenderer {

// A new font map of our own that sees the export fonts through private aliases: each export font
// name is set in one free face installed with the application, followed by the generic family of
// its class, so a serif choice never ends in a sans face and the same book sets alike on every
// machine. The process's own fontconfig setup (which the windows use) is left untouched. The caller
// owns the reference; a map is for one thread at a time.
PangoFontMap* newExportFontMap();

// The vertical metrics of a face in em: ascent above the baseline, descent below, and the gap its
// makers put between lines.
struct FaceMetrics {
    double ascent = 0;
    double descent = 0;
    double leading = 0;

    double lineHeight() const { return ascent + descent + leading; }
};

// The metrics of the face the author chose, not of its stand-in: the free faces differ a lot in
// line height (from 1.0 em to 1.64 em), which would change a book's page count with the font that
// happens to stand in. None for a family that is not an export font.
std::optional<FaceMetrics> exportFontMetrics(std::string_view family);

// A glyph that shows no more than a dot, in a face every machine that exports has: laid faintly
// under a picture of text (an emoji), it carries the text that the picture shows.
struct TextLayerGlyph {
    cairo_font_face_t* face = nullptr; // lives as long as the process
    unsigned long glyph = 0;
    double advance = 0; // in em
};
const TextLayerGlyph& textLayerGlyph();

} // namespace vellory::PDFRenderer
