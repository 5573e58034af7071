/*
 * Turns a cluster of colour glyphs into one bitmap and paints it scaled down at the first glyph's
 * origin. A lookup key is built from the font file and the glyph offsets measured in em, so the
 * same cluster at another size finds the same bitmap. On a miss the cluster is rendered at a fixed
 * resolution and, while there is room, stored in a map that belongs to the calling thread.
 */
#include "export/pdf/internal/ColourGlyphs.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangofc-font.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

namespace vellory::PDFRenderer {

namespace {

// The size of the pictures: that of the colour emoji face's own bitmaps, sharp in print.
constexpr double pixelsPerEm = 109;

// Pictures kept per drawing thread; past this, further ones are made for each use.
constexpr std::size_t keptPictures = 256;

struct Key {
    std::string file; // the face's file and index within it
    int index = 0;
    std::vector<std::tuple<unsigned long, long, long>> glyphs; // each with its offset in 1/64 em

    friend auto operator<=>(const Key&, const Key&) = default;
};

// Copying this copies only the pointer. The surface belongs to the thread's map, or to the drawing
// call when the map is full.
struct Picture {
    cairo_surface_t* surface = nullptr;
    double left = 0; // of the picture from the first glyph's origin, in pixels
    double top = 0;
};

// A thread's pictures. Cairo shares a picture between the pages of one PDF, but marks it as it
// does, so pictures are never shared between threads.
struct Pictures {
    std::map<Key, Picture> made;
    ~Pictures()
    {
        for (auto& [key, picture] : made)
            cairo_surface_destroy(picture.surface);
    }
};

Key keyOf(PangoFont* font, const std::vector<cairo_glyph_t>& glyphs, double size)
{
    Key key;
    if (PANGO_IS_FC_FONT(font)) {
        FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(font));
        FcChar8* file = nullptr;
        if (FcPatternGetString(pattern, FC_FILE, 0, &file) == FcResultMatch)
            key.file = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(pattern, FC_INDEX, 0, &key.index);
    }
    // Offsets count from the first glyph and are divided by the size, so place on the page and
    // type size drop out: 3 points at size 12 and 6 points at size 24 both give 16.
    for (const cairo_glyph_t& glyph : glyphs)
        key.glyphs.emplace_back(glyph.index, std::lround((glyph.x - glyphs.front().x) / size * 64),
            std::lround((glyph.y - glyphs.front().y) / size * 64));
    return key;
}

Picture makePicture(cairo_scaled_font_t* scaledFont, const std::vector<cairo_glyph_t>& glyphs, double size)
{
    const double scale = pixelsPerEm / size;
    cairo_matrix_t matrix;
    cairo_matrix_init_scale(&matrix, pixelsPerEm, pixelsPerEm);
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_scaled_font_t* large
        = cairo_scaled_font_create(cairo_scaled_font_get_font_face(scaledFont), &matrix, &identity, options);
    cairo_font_options_destroy(options);

    std::vector<cairo_glyph_t> placed;
    // Positions move to the first glyph's origin and from points to pixels: at size 10.9 the scale
    // is 10, so 2 points become 20 pixels.
    for (const cairo_glyph_t& glyph : glyphs)
        placed.push_back(
            {glyph.index, (glyph.x - glyphs.front().x) * scale, (glyph.y - glyphs.front().y) * scale});
    cairo_text_extents_t extents;
    cairo_scaled_font_glyph_extents(large, placed.data(), static_cast<int>(placed.size()), &extents);
    Picture picture;
    // The margin keeps smoothed edges from being cut: a bearing of 2.4 and a width of 100.2 give
    // left 1 and a bitmap 104 pixels wide, reaching 105 while the ink ends at 102.6.
    picture.left = std::floor(extents.x_bearing) - 1;
    picture.top = std::floor(extents.y_bearing) - 1;
    const int width = static_cast<int>(std::ceil(extents.width)) + 3;
    const int height = static_cast<int>(std::ceil(extents.height)) + 3;
    picture.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, width), std::max(1, height));
    cairo_t* cr = cairo_create(picture.surface);
    cairo_translate(cr, -picture.left, -picture.top);
    cairo_set_scaled_font(cr, large);
    cairo_show_glyphs(cr, placed.data(), static_cast<int>(placed.size()));
    cairo_destroy(cr);
    cairo_scaled_font_destroy(large);
    return picture;
}

} // namespace

void drawColourGlyphs(
    cairo_t* cr, PangoFont* font, cairo_scaled_font_t* scaledFont, const std::vector<cairo_glyph_t>& glyphs)
{
    if (glyphs.empty())
        return;
    cairo_matrix_t fontMatrix;
    cairo_scaled_font_get_font_matrix(scaledFont, &fontMatrix);
    const double size = fontMatrix.yy;
    // The size is a divisor below, so without a positive one the glyphs go to cairo directly.
    if (size <= 0) {
        cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
        return;
    }
    thread_local Pictures pictures;
    Key key = keyOf(font, glyphs, size);
    Picture picture;
    bool kept = true;
    if (const auto found = pictures.made.find(key); found != pictures.made.end()) {
        picture = found->second;
    } else {
        picture = makePicture(scaledFont, glyphs, size);
        kept = pictures.made.size() < keptPictures;
        if (kept)
            pictures.made.emplace(std::move(key), picture);
    }
    const double scale = pixelsPerEm / size;
    cairo_save(cr);
    // The order matters: the origin is set in the page's units first, then one unit shrinks to one
    // bitmap pixel, the unit that left and top are in.
    cairo_translate(cr, glyphs.front().x, glyphs.front().y);
    cairo_scale(cr, 1 / scale, 1 / scale);
    cairo_set_source_surface(cr, picture.surface, picture.left, picture.top);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    // The map did not take this one, so this call must release it.
    if (!kept)
        cairo_surface_destroy(picture.surface);
}

} // namespace vellory::PDFRenderer
