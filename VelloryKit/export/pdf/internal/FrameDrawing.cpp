#include "export/pdf/internal/FrameDrawing.h"

#include "export/pdf/internal/TypesetText.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <vector>

namespace vellory::PDFRenderer {

namespace {

double points(int pangoUnits)
{
    return pangoUnits / static_cast<double>(PANGO_SCALE);
}

// The box that stands for a character no face has, as tall as the font's capitals are.
void drawEmptyBox(cairo_t* cr, cairo_scaled_font_t* font, double x, double baseline, double width)
{
    cairo_font_extents_t extents;
    cairo_scaled_font_extents(font, &extents);
    const double height = 0.7 * extents.ascent;
    cairo_save(cr);
    cairo_set_line_width(cr, width / 12);
    cairo_rectangle(cr, x + width * 0.15, baseline - height, width * 0.7, height);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// One run of glyphs in one font, with the clusters that tie its glyphs to its bytes of text.
// Glyphs carry their own positions, so they are handed to cairo in reading order even where they
// are shown right to left: the text of each cluster then follows the one before it.
void showRun(cairo_t* cr, const char* text, const PangoGlyphItem& run, double x, double baseline)
{
    const PangoGlyphString& glyphs = *run.glyphs;
    if (glyphs.num_glyphs == 0 || !PANGO_IS_CAIRO_FONT(run.item->analysis.font))
        return;
    cairo_scaled_font_t* font = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(run.item->analysis.font));
    if (font == nullptr)
        return;
    struct Cluster {
        int start; // byte offset in the run's text
        std::vector<cairo_glyph_t> glyphs;
    };
    std::vector<Cluster> clusters;
    int advance = 0;
    for (int i = 0; i < glyphs.num_glyphs; ++i) {
        const PangoGlyphInfo& glyph = glyphs.glyphs[i];
        const double glyphX = x + points(advance + glyph.geometry.x_offset);
        advance += glyph.geometry.width;
        if (glyph.glyph == PANGO_GLYPH_EMPTY)
            continue;
        if ((glyph.glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0) {
            drawEmptyBox(cr, font, glyphX, baseline, points(glyph.geometry.width));
            continue;
        }
        if (clusters.empty() || glyphs.log_clusters[i] != clusters.back().start)
            clusters.push_back({glyphs.log_clusters[i], {}});
        clusters.back().glyphs.push_back({glyph.glyph, glyphX, baseline + points(glyph.geometry.y_offset)});
    }
    if (clusters.empty())
        return;
    if (run.item->analysis.level % 2 != 0)
        std::reverse(clusters.begin(), clusters.end());

    std::vector<cairo_glyph_t> shown;
    std::vector<cairo_text_cluster_t> mapping;
    for (std::size_t c = 0; c < clusters.size(); ++c) {
        const int end = c + 1 < clusters.size() ? clusters[c + 1].start : run.item->length;
        mapping.push_back({end - clusters[c].start, static_cast<int>(clusters[c].glyphs.size())});
        shown.insert(shown.end(), clusters[c].glyphs.begin(), clusters[c].glyphs.end());
    }
    const int first = clusters.front().start;
    cairo_set_scaled_font(cr, font);
    cairo_show_text_glyphs(cr, text + run.item->offset + first, run.item->length - first, shown.data(),
        static_cast<int>(shown.size()), mapping.data(), static_cast<int>(mapping.size()),
        cairo_text_cluster_flags_t(0));
}

} // namespace

void drawFrameText(cairo_t* cr, const TextFrame& frame, double left, double top)
{
    const auto& lines = frame.text->lines();
    for (std::size_t index = 0; index < frame.lineCount(); ++index) {
        const TypesetLine& line = lines[frame.firstLine + index];
        const char* text = pango_layout_get_text(line.line->layout);
        const double baseline = top + frame.baselines[index];
        double x = left + line.x;
        for (GSList* runs = line.line->runs; runs != nullptr; runs = runs->next) {
            const auto& run = *static_cast<const PangoGlyphItem*>(runs->data);
            showRun(cr, text, run, x, baseline);
            for (int i = 0; i < run.glyphs->num_glyphs; ++i)
                x += points(run.glyphs->glyphs[i].geometry.width);
        }
    }
}

} // namespace vellory::PDFRenderer
