#pragma once

#include <cairo.h>
#include <pango/pango.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace vellory::PDFRenderer {

class FaceLibrary;

// The fonts one drawing uses, opened in a FreeType library of its own: cairo's own table of font
// files is shared by the whole process and closes files other threads are reading, so each drawing
// hands cairo faces it opened itself, which cairo never opens or closes. A drawing belongs to one
// thread; several drawings on several threads share nothing but the files on disk, and cairo's cache
// of glyphs, which is held frozen before the first drawing (FrozenGlyphCache.h). The faces and fonts
// go with the drawing, glyphs and all.
class DrawingFaces {
public:
    // Throws ExportError::failed(pdf) when cairo's glyph cache cannot be held frozen.
    DrawingFaces();
    DrawingFaces(const DrawingFaces&) = delete;
    DrawingFaces& operator=(const DrawingFaces&) = delete;
    ~DrawingFaces();

    // cairo's font for glyphs that pango set in the font: the same face of the same file at the same
    // size, with the same synthesis. Owned by this; none when the file cannot be opened. Only the
    // font's pattern is read.
    cairo_scaled_font_t* scaledFont(PangoFont* font);

    // A glyph that shows no more than a dot, laid faintly under a picture of text (an emoji) to carry
    // the text that the picture shows; its face is owned by this. None without such a face.
    struct TextLayerGlyph {
        cairo_font_face_t* face = nullptr;
        unsigned long glyph = 0;
        double advance = 0; // in em
    };
    const TextLayerGlyph& textLayerGlyph();
    // That face at the height given, stretched so that its glyph spans the width. Owned by this.
    cairo_scaled_font_t* textLayerFont(double width, double height);

private:
    // A file, the face's index in it, whether bold is made up and how FreeType loads its glyphs.
    using FaceKey = std::tuple<std::string, int, bool, int>;
    cairo_font_face_t* face(const FaceKey& key);

    std::shared_ptr<FaceLibrary> library_;
    std::map<FaceKey, cairo_font_face_t*> faces_;
    // By face and the four numbers of the font's matrix.
    std::map<std::pair<cairo_font_face_t*, std::array<double, 4>>, cairo_scaled_font_t*> fonts_;
    std::unique_ptr<TextLayerGlyph> textLayer_;
    std::map<std::pair<double, double>, cairo_scaled_font_t*> textLayerFonts_;
};

} // namespace vellory::PDFRenderer
