#include "export/pdf/internal/ParagraphSetter.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-font.h>

#include <algorithm>

namespace vellory::PDFRenderer {

namespace {

constexpr double scale = PANGO_SCALE;

int pangoUnits(double points)
{
    return static_cast<int>(points * scale + (points < 0 ? -0.5 : 0.5));
}

// Where every run of the paragraph begins and ends, with the vertical metrics of its font.
struct RunExtent {
    std::size_t start;
    std::size_t end;
    double ascent;
    double descent;
    double leading;
};

std::vector<MissingGlyph> missingGlyphs(PangoLayout* layout, const std::string& text)
{
    std::vector<MissingGlyph> missing;
    if (pango_layout_get_unknown_glyphs_count(layout) == 0)
        return missing;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        const PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
        if (run == nullptr)
            continue;
        for (int i = 0; i < run->glyphs->num_glyphs; ++i) {
            const PangoGlyph glyph = run->glyphs->glyphs[i].glyph;
            if ((glyph & PANGO_GLYPH_UNKNOWN_FLAG) == 0 || glyph == PANGO_GLYPH_EMPTY)
                continue;
            const auto offset = static_cast<std::size_t>(run->item->offset + run->glyphs->log_clusters[i]);
            const char* character = text.c_str() + offset;
            missing.push_back(
                {offset, std::string(character, static_cast<const char*>(g_utf8_next_char(character)))});
        }
    } while (pango_layout_iter_next_run(iter));
    pango_layout_iter_free(iter);
    return missing;
}

} // namespace

ParagraphSetter::ParagraphSetter(std::string_view language)
    : fontMap_(newExportFontMap())
    , context_(pango_font_map_create_context(fontMap_.get()))
{
    // Positions as the faces define them, unhinted and unrounded, one pango point to one PDF point.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context_.get(), options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context_.get(), FALSE);
    pango_cairo_context_set_resolution(context_.get(), 72);
    const std::string tag(language);
    pango_context_set_language(context_.get(), pango_language_from_string(tag.c_str()));
}

std::pair<bool, bool> ParagraphSetter::availableTraits(const std::string& family, bool bold, bool italic)
{
    const auto key = std::make_tuple(family, bold, italic);
    if (const auto found = traits_.find(key); found != traits_.end())
        return found->second;
    std::pair<bool, bool> available {bold, italic};
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, family.c_str());
    pango_font_description_set_weight(description, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(description, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_font_description_set_absolute_size(description, 12 * scale);
    PangoFont* font = pango_font_map_load_font(fontMap_.get(), context_.get(), description);
    pango_font_description_free(description);
    // fontconfig fakes a missing bold by emboldening outlines and a missing italic by slanting them;
    // a face the family lacks is not made up, the plain face stands.
    if (font != nullptr && PANGO_IS_FC_FONT(font)) {
        FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(font));
        FcBool embolden = FcFalse;
        FcMatrix* matrix = nullptr;
        const bool emboldened
            = FcPatternGetBool(pattern, FC_EMBOLDEN, 0, &embolden) == FcResultMatch && embolden == FcTrue;
        const bool slanted
            = FcPatternGetMatrix(pattern, FC_MATRIX, 0, &matrix) == FcResultMatch && matrix->xy != 0;
        if (emboldened || slanted)
            available = {false, false};
    }
    if (font != nullptr)
        g_object_unref(font);
    traits_.emplace(key, available);
    return available;
}

PangoFontDescription* ParagraphSetter::newDescription(const FontSpec& font)
{
    const auto [bold, italic] = font.bold || font.italic
        ? availableTraits(font.family, font.bold, font.italic)
        : std::pair {false, false};
    PangoFontDescription* description = pango_font_description_new();
    // Only ever the family setter: a name like "Times New Roman" must not be parsed for styles.
    pango_font_description_set_family(description, font.family.c_str());
    pango_font_description_set_weight(description, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(description, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_font_description_set_absolute_size(description, font.size * scale);
    return description;
}

FaceMetrics ParagraphSetter::metrics(const std::string& family)
{
    if (const auto known = exportFontMetrics(family))
        return *known;
    if (const auto found = metrics_.find(family); found != metrics_.end())
        return found->second;
    // Any other family is measured as installed.
    PangoFontDescription* description = newDescription({family, 1000, false, false});
    PangoFontMetrics* fontMetrics = pango_context_get_metrics(context_.get(), description, nullptr);
    const double ascent = pango_font_metrics_get_ascent(fontMetrics) / scale / 1000;
    const double descent = pango_font_metrics_get_descent(fontMetrics) / scale / 1000;
    const double height = pango_font_metrics_get_height(fontMetrics) / scale / 1000;
    pango_font_metrics_unref(fontMetrics);
    pango_font_description_free(description);
    const FaceMetrics measured {ascent, descent, std::max(0.0, height - ascent - descent)};
    metrics_.emplace(family, measured);
    return measured;
}

TypesetText::Paragraph ParagraphSetter::setParagraph(
    const StyledParagraph& paragraph, double width, const FontSpec& fallback)
{
    const std::string text = paragraph.text();
    PangoLayout* layout = pango_layout_new(context_.get());
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));

    std::vector<RunExtent> extents;
    PangoAttrList* attributes = pango_attr_list_new();
    std::size_t offset = 0;
    for (const StyledRun& run : paragraph.runs) {
        const std::size_t end = offset + run.text.size();
        PangoFontDescription* description = newDescription(run.font);
        PangoAttribute* fontAttribute = pango_attr_font_desc_new(description);
        pango_font_description_free(description);
        fontAttribute->start_index = static_cast<guint>(offset);
        fontAttribute->end_index = static_cast<guint>(end);
        pango_attr_list_insert(attributes, fontAttribute);
        if (run.picture) {
            // The picture stands on the baseline: its whole height is ascent.
            const PangoRectangle box {0, -pangoUnits(run.picture->height), pangoUnits(run.picture->width),
                pangoUnits(run.picture->height)};
            PangoAttribute* shape = pango_attr_shape_new(&box, &box);
            shape->start_index = static_cast<guint>(offset);
            shape->end_index = static_cast<guint>(end);
            pango_attr_list_insert(attributes, shape);
            extents.push_back({offset, end, run.picture->height, 0, 0});
        } else {
            const FaceMetrics face = metrics(run.font.family);
            extents.push_back({offset, end, face.ascent * run.font.size, face.descent * run.font.size,
                face.leading * run.font.size});
        }
        offset = end;
    }
    // Words are never hyphenated: a word too long for the line breaks between characters, without a
    // hyphen (and a soft hyphen breaks without one too).
    pango_attr_list_insert(attributes, pango_attr_insert_hyphens_new(FALSE));
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);

    const FontSpec& base = paragraph.runs.empty() ? fallback : paragraph.runs.front().font;
    PangoFontDescription* baseDescription = newDescription(base);
    pango_layout_set_font_description(layout, baseDescription);
    pango_font_description_free(baseDescription);
    if (extents.empty()) {
        const FaceMetrics face = metrics(base.family);
        extents.push_back(
            {0, 0, face.ascent * base.size, face.descent * base.size, face.leading * base.size});
    }

    const ParagraphStyle& style = paragraph.style;
    pango_layout_set_width(layout, pangoUnits(std::max(1.0, width - style.leftIndent - style.rightIndent)));
    pango_layout_set_indent(layout, pangoUnits(style.firstLineIndent - style.leftIndent));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(
        layout, style.alignment == TextAlignment::centred ? PANGO_ALIGN_CENTER : PANGO_ALIGN_LEFT);
    // Pango leaves the last line of a justified paragraph ragged, as books do.
    pango_layout_set_justify(layout, style.alignment == TextAlignment::justified);

    TypesetText::Paragraph result {GObjectRef<PangoLayout>(layout), {}, missingGlyphs(layout, text)};
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        // Each font's cairo face is made here, on the thread that owns the font; drawing on another
        // thread then only reads it.
        for (GSList* runs = pango_layout_iter_get_line_readonly(iter)->runs; runs != nullptr;
             runs = runs->next) {
            PangoFont* font = static_cast<PangoGlyphItem*>(runs->data)->item->analysis.font;
            if (PANGO_IS_CAIRO_FONT(font))
                pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font));
        }
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        TypesetLine typeset;
        typeset.line = line;
        typeset.x = style.leftIndent + logical.x / scale;
        typeset.start = static_cast<std::size_t>(line->start_index);
        typeset.opensParagraph = result.lines.empty();
        result.lines.push_back(typeset);
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);

    // A line is as tall as the tallest font or picture on it, times the paragraph's multiple. The
    // extra space of the multiple goes above the glyphs, so a line's baseline sits its descent above
    // its bottom and the first line of a page starts at the top margin's edge.
    for (std::size_t index = 0; index < result.lines.size(); ++index) {
        TypesetLine& line = result.lines[index];
        line.end = index + 1 < result.lines.size() ? result.lines[index + 1].start : text.size();
        double ascent = 0;
        double descent = 0;
        double leading = 0;
        for (const RunExtent& extent : extents) {
            const bool overlaps = extent.start < line.end && extent.end > line.start;
            const bool holdsEmptyLine
                = line.start == line.end && extent.start <= line.start && line.start <= extent.end;
            if (!overlaps && !holdsEmptyLine)
                continue;
            ascent = std::max(ascent, extent.ascent);
            descent = std::max(descent, extent.descent);
            leading = std::max(leading, extent.leading);
        }
        line.height = style.lineHeightMultiple * (ascent + descent + leading);
        line.descent = descent;
    }
    return result;
}

} // namespace vellory::PDFRenderer
