/*
 * Builds cairo fonts from font files through privately opened FreeType faces and caches them for
 * one drawing. A pango font's pattern yields a file, index, bold flag and load flags, which pick a
 * cairo face; that face and a size matrix then pick a scaled font. The text layer starts from a
 * face found by fontconfig instead, with a full stop as its glyph. Each cairo face carries a share
 * of the FreeType library, so the library outlasts the faces opened in it.
 */
#include "export/pdf/internal/DrawingFaces.h"

#include "export/ExportError.h"
#include "export/pdf/internal/ExportFaces.h"
#include "export/pdf/internal/FrozenGlyphCache.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangofc-font.h>

#include <mutex>

namespace vellory::PDFRenderer {

// One FreeType library and the lock that FreeType asks for around opening and closing its faces:
// cairo may let a face go on another thread, when it drops a font it kept after the drawing ended.
// The library lives until its last face is closed.
class FaceLibrary {
public:
    FaceLibrary()
    {
        // After a failed start the library stays null, and open then returns null for every file.
        if (FT_Init_FreeType(&library_) != 0)
            library_ = nullptr;
    }
    FaceLibrary(const FaceLibrary&) = delete;
    FaceLibrary& operator=(const FaceLibrary&) = delete;
    ~FaceLibrary()
    {
        if (library_ != nullptr)
            FT_Done_FreeType(library_);
    }

    FT_Face open(const std::string& file, int index)
    {
        const std::lock_guard lock(mutex_);
        FT_Face face = nullptr;
        if (library_ == nullptr || FT_New_Face(library_, file.c_str(), index, &face) != 0)
            return nullptr;
        return face;
    }

    void close(FT_Face face)
    {
        const std::lock_guard lock(mutex_);
        FT_Done_Face(face);
    }

private:
    FT_Library library_ = nullptr;
    std::mutex mutex_;
};

namespace {

// What a cairo face holds of its FreeType face, let go of when cairo destroys the face.
struct HeldFace {
    std::shared_ptr<FaceLibrary> library;
    FT_Face face;
};

// Cairo tells user data apart by this object's address, so its contents do not matter.
const cairo_user_data_key_t heldFaceKey {};

// The face is closed before the holder is deleted, since the holder may have the last share of the
// library, and a FreeType face must not outlive its library.
void releaseHeldFace(void* data)
{
    auto* held = static_cast<HeldFace*>(data);
    held->library->close(held->face);
    delete held;
}

// A flag that the pattern lacks, or holds as another type, counts as otherwise.
bool patternFlag(FcPattern* pattern, const char* object, bool otherwise)
{
    FcBool value = FcFalse;
    return FcPatternGetBool(pattern, object, 0, &value) == FcResultMatch ? value == FcTrue : otherwise;
}

// How FreeType loads the glyphs, read from the font's pattern as cairo reads it for a face it opens
// itself. The fonts are unhinted, so embedded bitmaps are never used for outline faces.
int loadFlags(FcPattern* pattern)
{
    int flags = FT_LOAD_DEFAULT;
    if (patternFlag(pattern, FC_ANTIALIAS, true)) {
        // Stays at full hinting when the pattern names no style. A pattern with hinting off gets
        // FT_LOAD_NO_BITMAP whatever it says about embedded bitmaps.
        int style = FC_HINT_FULL;
        FcPatternGetInteger(pattern, FC_HINT_STYLE, 0, &style);
        const bool hinted = patternFlag(pattern, FC_HINTING, true) && style != FC_HINT_NONE;
        if (!hinted || !patternFlag(pattern, FC_EMBEDDED_BITMAP, false))
            flags |= FT_LOAD_NO_BITMAP;
    }
    if (patternFlag(pattern, FC_AUTOHINT, false))
        flags |= FT_LOAD_FORCE_AUTOHINT;
    if (patternFlag(pattern, FC_VERTICAL_LAYOUT, false))
        flags |= FT_LOAD_VERTICAL_LAYOUT;
    return flags;
}

// Positions as the faces define them, unhinted, as the text was set.
cairo_font_options_t* unhintedOptions()
{
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    return options;
}

} // namespace

DrawingFaces::DrawingFaces()
    : library_(std::make_shared<FaceLibrary>())
{
    if (!freezeGlyphCache())
        throw ExportError::failed(ExportFormat::pdf);
}

DrawingFaces::~DrawingFaces()
{
    // Cairo counts references, so this gives up only the drawing's own; dropFontsLetGo comes last,
    // once they are released. Fonts that could not be made are stored as null.
    for (const auto& [key, scaled] : fonts_) {
        if (scaled != nullptr)
            cairo_scaled_font_destroy(scaled);
    }
    for (const auto& [key, scaled] : textLayerFonts_)
        cairo_scaled_font_destroy(scaled);
    if (textLayer_ && textLayer_->face != nullptr)
        cairo_font_face_destroy(textLayer_->face);
    for (const auto& [key, made] : faces_)
        cairo_font_face_destroy(made);
    dropFontsLetGo();
}

// A failure is stored as null, so a file that will not open is tried once per key. Callers borrow
// the result; the map holds the reference. Each key opens its own FreeType face, which keeps
// made-up bold away from the plain face of the same file.
cairo_font_face_t* DrawingFaces::face(const FaceKey& key)
{
    if (const auto found = faces_.find(key); found != faces_.end())
        return found->second;
    const auto& [file, index, emboldened, flags] = key;
    cairo_font_face_t* made = nullptr;
    if (FT_Face opened = library_->open(file, index)) {
        made = cairo_ft_font_face_create_for_ft_face(opened, flags);
        if (emboldened)
            cairo_ft_font_face_set_synthesize(made, CAIRO_FT_SYNTHESIZE_BOLD);
        auto* held = new HeldFace {library_, opened};
        // On success cairo calls releaseHeldFace when the face is destroyed. On failure it has not
        // taken the holder, so both are let go here.
        if (cairo_font_face_set_user_data(made, &heldFaceKey, held, releaseHeldFace)
            != CAIRO_STATUS_SUCCESS) {
            releaseHeldFace(held);
            cairo_font_face_destroy(made);
            made = nullptr;
        }
    }
    faces_.emplace(key, made);
    return made;
}

cairo_scaled_font_t* DrawingFaces::scaledFont(PangoFont* font)
{
    if (!PANGO_IS_FC_FONT(font))
        return nullptr;
    FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(font));
    FcChar8* file = nullptr;
    int index = 0;
    double size = 0;
    FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
    if (FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch
        || FcPatternGetDouble(pattern, FC_PIXEL_SIZE, 0, &size) != FcResultMatch)
        return nullptr;
    cairo_font_face_t* made = face({reinterpret_cast<const char*>(file), index,
        patternFlag(pattern, FC_EMBOLDEN, false), loadFlags(pattern)});
    if (made == nullptr)
        return nullptr;
    // A slant that fontconfig makes up comes as a matrix, applied as pango applies it.
    FcMatrix slant;
    FcMatrixInit(&slant);
    FcMatrix* next = nullptr;
    for (int i = 0; FcPatternGetMatrix(pattern, FC_MATRIX, i, &next) == FcResultMatch; ++i)
        FcMatrixMultiply(&slant, &slant, next);
    cairo_matrix_t matrix;
    // Fontconfig's y axis points up and cairo's down, so the two mixed terms change sign: a slant
    // with xy 0.2 at size 10 gives xx 10, xy -2 and yy 10.
    cairo_matrix_init(&matrix, slant.xx, -slant.yx, -slant.xy, slant.yy, 0, 0);
    cairo_matrix_scale(&matrix, size, size);
    const auto key = std::pair {made, std::array {matrix.xx, matrix.yx, matrix.xy, matrix.yy}};
    if (const auto found = fonts_.find(key); found != fonts_.end())
        return found->second;
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = unhintedOptions();
    cairo_scaled_font_t* scaled = cairo_scaled_font_create(made, &matrix, &identity, options);
    cairo_font_options_destroy(options);
    // A font in an error state is replaced by null and stored, so later calls return null without
    // trying again.
    if (cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS) {
        cairo_scaled_font_destroy(scaled);
        scaled = nullptr;
    }
    fonts_.emplace(key, scaled);
    return scaled;
}

const DrawingFaces::TextLayerGlyph& DrawingFaces::textLayerGlyph()
{
    if (textLayer_)
        return *textLayer_;
    // Set before anything can fail, so that a failed search leaves an entry with a null face and
    // is not repeated.
    textLayer_ = std::make_unique<TextLayerGlyph>();
    const auto file = textLayerFace();
    if (!file)
        return *textLayer_;
    cairo_font_face_t* made = face({file->path, file->index, false, FT_LOAD_NO_BITMAP});
    if (made == nullptr)
        return *textLayer_;
    // At one unit per em the extents come out in em. Hinted metrics would round the advance to a
    // whole unit, 0.3 to 0, and textLayerFont would then return null.
    cairo_matrix_t unit;
    cairo_matrix_init_identity(&unit);
    cairo_font_options_t* options = unhintedOptions();
    cairo_scaled_font_t* font = cairo_scaled_font_create(made, &unit, &unit, options);
    cairo_font_options_destroy(options);
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    if (cairo_scaled_font_text_to_glyphs(font, 0, 0, ".", 1, &glyphs, &count, nullptr, nullptr, nullptr)
            == CAIRO_STATUS_SUCCESS
        && count == 1) {
        cairo_text_extents_t extents;
        cairo_scaled_font_glyph_extents(font, glyphs, 1, &extents);
        // A second reference beside the one in faces_; the destructor releases both.
        textLayer_->face = cairo_font_face_reference(made);
        textLayer_->glyph = glyphs[0].index;
        textLayer_->advance = extents.x_advance;
    }
    cairo_glyph_free(glyphs);
    cairo_scaled_font_destroy(font);
    return *textLayer_;
}

cairo_scaled_font_t* DrawingFaces::textLayerFont(double width, double height)
{
    const TextLayerGlyph& layer = textLayerGlyph();
    if (layer.face == nullptr || layer.advance <= 0)
        return nullptr;
    // The horizontal scale is the width over the glyph's advance: for a width of 10 and an advance
    // of 0.25 em it is 40, and 40 times 0.25 spans the 10 again. The height scales separately.
    const auto key = std::pair {width / layer.advance, height};
    if (const auto found = textLayerFonts_.find(key); found != textLayerFonts_.end())
        return found->second;
    cairo_matrix_t matrix;
    cairo_matrix_init_scale(&matrix, key.first, key.second);
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = unhintedOptions();
    cairo_scaled_font_t* made = cairo_scaled_font_create(layer.face, &matrix, &identity, options);
    cairo_font_options_destroy(options);
    textLayerFonts_.emplace(key, made);
    return made;
}

} // namespace vellory::PDFRenderer
