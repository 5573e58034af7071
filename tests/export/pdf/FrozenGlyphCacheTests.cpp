#include "export/pdf/internal/FrozenGlyphCache.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace vellory::PDFRenderer;

namespace {

int drawnGlyphs = 0;

cairo_status_t countDrawnGlyph(cairo_scaled_font_t*, unsigned long, cairo_t*, cairo_text_extents_t*)
{
    ++drawnGlyphs;
    return CAIRO_STATUS_SUCCESS;
}

// Looks each glyph up in the font, a few at a time as text is shown, so that cairo may make room in
// its cache between one lookup and the next.
void lookUp(cairo_scaled_font_t* font, unsigned long glyphs)
{
    constexpr unsigned long atOnce = 40;
    std::vector<cairo_glyph_t> some;
    for (unsigned long first = 0; first < glyphs; first += atOnce) {
        some.clear();
        for (unsigned long glyph = first; glyph < std::min(glyphs, first + atOnce); ++glyph)
            some.push_back({glyph, 0, 0});
        cairo_text_extents_t extents;
        cairo_scaled_font_glyph_extents(font, some.data(), static_cast<int>(some.size()), &extents);
    }
}

} // namespace

// cairo takes a font's lock under its cache's lock only to drop that font's glyphs to make room.
// Once the cache is frozen it never does: fonts holding far more glyphs than cairo keeps for all fonts
// together (512 pages of 32) keep every one of them, so looking them all up again draws none anew.
TEST(FrozenGlyphCache, glyphsAreNeverDroppedToMakeRoom)
{
    ASSERT_TRUE(freezeGlyphCache());
    EXPECT_TRUE(freezeGlyphCache());
    cairo_font_face_t* face = cairo_user_font_face_create();
    cairo_user_font_face_set_render_glyph_func(face, countDrawnGlyph);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_matrix_t unit;
    cairo_matrix_init_identity(&unit);
    std::vector<cairo_scaled_font_t*> fonts;
    for (int size = 10; size < 14; ++size) {
        cairo_matrix_t matrix;
        cairo_matrix_init_scale(&matrix, size, size);
        fonts.push_back(cairo_scaled_font_create(face, &matrix, &unit, options));
    }
    constexpr unsigned long glyphsPerFont = 6000;
    for (cairo_scaled_font_t* font : fonts)
        lookUp(font, glyphsPerFont);
    ASSERT_EQ(drawnGlyphs, 4 * static_cast<int>(glyphsPerFont));
    for (cairo_scaled_font_t* font : fonts)
        lookUp(font, glyphsPerFont);
    EXPECT_EQ(drawnGlyphs, 4 * static_cast<int>(glyphsPerFont));
    for (cairo_scaled_font_t* font : fonts)
        cairo_scaled_font_destroy(font);
    cairo_font_options_destroy(options);
    cairo_font_face_destroy(face);
}

// cairo keeps fonts let go, with their glyphs and faces, until 256 more are let go; with the cache
// frozen that is all that would ever drop their glyphs. Dropping the fonts let go lets them go at once.
TEST(FrozenGlyphCache, fontsLetGoAreDroppedWithTheirFaces)
{
    ASSERT_TRUE(freezeGlyphCache());
    static const cairo_user_data_key_t goneKey {};
    bool gone = false;
    cairo_font_face_t* face = cairo_user_font_face_create();
    cairo_user_font_face_set_render_glyph_func(face, countDrawnGlyph);
    cairo_font_face_set_user_data(
        face, &goneKey, &gone, [](void* flag) { *static_cast<bool*>(flag) = true; });
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_matrix_t matrix;
    cairo_matrix_init_scale(&matrix, 12, 12);
    cairo_scaled_font_t* font = cairo_scaled_font_create(face, &matrix, &matrix, options);
    lookUp(font, 100);
    cairo_scaled_font_destroy(font);
    cairo_font_options_destroy(options);
    cairo_font_face_destroy(face);
    ASSERT_FALSE(gone);

    dropFontsLetGo();
    EXPECT_TRUE(gone);
}
