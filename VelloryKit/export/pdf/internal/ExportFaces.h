#pragma once

#include <optional>
#include <string>
#include <string_view>

typedef struct _PangoFontMap PangoFontMap;

namespace vellory::PDFRenderer {

// A new font map of our own that sees the export fonts through private aliases: each export font
// name is set in one free face installed with the application, followed by the generic family of
// its class, so a serif choice never ends in a sans face and the same book sets alike on every
// machine. The process's own fontconfig setup (which the windows use) is left untouched. The caller
// owns the reference; a map is for one thread at a time, and its fonts go on the thread that lets
// the last of its text go.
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

// Whether some face that the export's font maps can set has the character: the faces of the
// configuration in the formats pango shapes (TrueType and OpenType). Safe on any thread.
bool someFaceHas(char32_t character);

// A font file and the face's index in it.
struct FaceFile {
    std::string path;
    int index = 0;
};

// The face of the glyph laid faintly under a picture of text (an emoji) to carry the text it shows:
// one every machine that exports has. None if fontconfig finds no face at all.
std::optional<FaceFile> textLayerFace();

} // namespace vellory::PDFRenderer
