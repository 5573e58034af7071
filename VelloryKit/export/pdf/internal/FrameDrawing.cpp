#include "export/pdf/internal/FrameDrawing.h"

#include "export/pdf/internal/ColourGlyphs.h"
#include "export/pdf/internal/DrawingFaces.h"
#include "export/pdf/internal/MissingCharacters.h"
#include "export/pdf/internal/PangoUnits.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangofc-font.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

namespace vellory::PDFRenderer {

namespace {

bool isColourFont(PangoFont* font)
{
    if (!PANGO_IS_FC_FONT(font))
        return false;
    FcBool colour = FcFalse;
    return FcPatternGetBool(pango_fc_font_get_pattern(PANGO_FC_FONT(font)), FC_COLOR, 0, &colour)
        == FcResultMatch
        && colour == FcTrue;
}

bool isWhiteSpace(const char* character)
{
    return g_unichar_isspace(g_utf8_get_char(character)) != FALSE;
}

// The glyphs of one cluster: the bytes of text it shows and where its advance begins and ends.
struct Cluster {
    int start; // byte offset in the run's text
    int end;
    double left;
    double right;
    std::vector<cairo_glyph_t> glyphs;
};

// One run of glyphs in one font, each cluster tied to the text it shows, so that copying,
// searching and reading aloud find the words the author wrote.
class RunShower {
public:
    RunShower(
        cairo_t* cr, DrawingFaces& faces, const SetLines& set, const SetRun& run, double x, double baseline)
        : cr_(cr)
        , faces_(faces)
        , text_(set.text().c_str() + run.offset)
        , run_(run)
        , glyphs_(set.glyphs(run))
        , font_(faces.scaledFont(run.font))
    {
        if (run.box)
            collectBoxes(x, baseline);
        else
            collect(x, baseline);
    }

    void show()
    {
        if (run_.box) {
            showBoxes();
            return;
        }
        if (clusters_.empty() || font_ == nullptr)
            return;
        cairo_scaled_font_t* font = font_;
        cairo_set_scaled_font(cr_, font);
        if (isColourFont(run_.font)) {
            showColourGlyphs(font);
        } else if (run_.level % 2 != 0) {
            showRightToLeft();
        } else {
            showClusters(clusters_.begin(), clusters_.end());
        }
    }

private:
    // Clusters in the order of the text, each with its glyphs in the order they are shown.
    void collect(double x, double baseline)
    {
        int advance = 0;
        for (const SetGlyph& glyph : glyphs_) {
            const double left = x + pangoPoints(advance);
            const double glyphX = x + pangoPoints(advance + glyph.xOffset);
            advance += glyph.width;
            if (glyph.glyph == PANGO_GLYPH_EMPTY) {
                // Spaces that show nothing (at the end of a line) say nothing either; other empty
                // glyphs (a soft hyphen inside a line, a joiner) leave their text to the cluster
                // before them, so that the word reads whole.
                if (isWhiteSpace(text_ + glyph.cluster)
                    && (clusters_.empty() || glyph.cluster != clusters_.back().start))
                    clusters_.push_back({glyph.cluster, 0, left, left, {}});
                continue;
            }
            // Characters no face has are set in boxes of their own (MissingCharacters.h).
            if ((glyph.glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0)
                continue;
            if (clusters_.empty() || glyph.cluster != clusters_.back().start)
                clusters_.push_back({glyph.cluster, 0, left, left, {}});
            Cluster& cluster = clusters_.back();
            cluster.glyphs.push_back({glyph.glyph, glyphX, baseline + pangoPoints(glyph.yOffset)});
            cluster.left = std::min(cluster.left, left);
            cluster.right = std::max(cluster.right, x + pangoPoints(advance));
        }
        // Right-to-left glyphs are shown from the end of their text.
        if (run_.level % 2 != 0)
            std::reverse(clusters_.begin(), clusters_.end());
        // A cluster's text reaches to where the next one's begins.
        for (std::size_t c = 0; c < clusters_.size(); ++c)
            clusters_[c].end
                = c + 1 < clusters_.size() ? clusters_[c + 1].start : static_cast<int>(run_.length);
        std::erase_if(clusters_, [](const Cluster& cluster) { return cluster.glyphs.empty(); });
    }

    // One cluster for each character of a run of missing characters, where its box stands.
    void collectBoxes(double x, double baseline)
    {
        for (std::size_t i = 0; i < glyphs_.size(); ++i) {
            const double width = pangoPoints(glyphs_[i].width);
            const int start = glyphs_[i].cluster;
            const int end = i + 1 < glyphs_.size() ? glyphs_[i + 1].cluster : static_cast<int>(run_.length);
            clusters_.push_back({start, end, x, x + width, {{0, x, baseline}}});
            x += width;
        }
    }

    // An outline for each character, and the character laid under it, so that it reads in its place.
    void showBoxes()
    {
        cairo_save(cr_);
        cairo_set_line_width(cr_, run_.box->size / 16);
        for (const Cluster& cluster : clusters_) {
            const double y = cluster.glyphs.front().y;
            cairo_rectangle(
                cr_, cluster.left + run_.box->x, y + run_.box->y, run_.box->width, run_.box->height);
        }
        cairo_stroke(cr_);
        cairo_restore(cr_);
        layText(run_.box->size);
    }

    // Shows clusters [first, last) as one string, glyphs and text in the order given.
    template<typename Iterator> void showClusters(Iterator first, Iterator last)
    {
        std::string text;
        std::vector<cairo_glyph_t> glyphs;
        std::vector<cairo_text_cluster_t> mapping;
        for (Iterator cluster = first; cluster != last; ++cluster) {
            text.append(text_ + cluster->start, static_cast<std::size_t>(cluster->end - cluster->start));
            glyphs.insert(glyphs.end(), cluster->glyphs.begin(), cluster->glyphs.end());
            mapping.push_back({cluster->end - cluster->start, static_cast<int>(cluster->glyphs.size())});
        }
        if (glyphs.empty())
            return;
        cairo_show_text_glyphs(cr_, text.data(), static_cast<int>(text.size()), glyphs.data(),
            static_cast<int>(glyphs.size()), mapping.data(), static_cast<int>(mapping.size()),
            cairo_text_cluster_flags_t(0));
    }

    // Words of right-to-left text go in the order they are read, each with its glyphs from left to
    // right as they stand: text extraction joins glyphs that move rightwards into one word and
    // turns it back to reading order, but would break glyphs that move leftwards apart.
    void showRightToLeft()
    {
        auto wordStart = clusters_.begin();
        while (wordStart != clusters_.end()) {
            auto wordEnd = wordStart;
            if (isWhiteSpace(text_ + wordStart->start)) {
                ++wordEnd;
            } else {
                while (wordEnd != clusters_.end() && !isWhiteSpace(text_ + wordEnd->start))
                    ++wordEnd;
            }
            showClusters(std::make_reverse_iterator(wordEnd), std::make_reverse_iterator(wordStart));
            wordStart = wordEnd;
        }
    }

    // Colour glyphs (emoji) reach the PDF as pictures, which carry no text. Each is drawn, then
    // the text it stands for is laid under it in glyphs that draw nothing visible and span its
    // advance at the run's size, so that it reads in its place in the line.
    void showColourGlyphs(cairo_scaled_font_t* font)
    {
        for (const Cluster& cluster : clusters_)
            drawColourGlyphs(cr_, run_.font, font, cluster.glyphs);
        cairo_matrix_t size;
        cairo_scaled_font_get_font_matrix(font, &size);
        layText(size.yy);
    }

    // Lays the text of each cluster under it in a glyph that draws nothing visible and spans the
    // cluster's advance, at the type size given.
    void layText(double size)
    {
        const DrawingFaces::TextLayerGlyph& layer = faces_.textLayerGlyph();
        if (layer.face == nullptr || layer.advance <= 0)
            return;
        cairo_save(cr_);
        cairo_set_source_rgba(cr_, 0, 0, 0, textLayerAlpha);
        for (const Cluster& cluster : clusters_) {
            const double width = cluster.right - cluster.left;
            if (width <= 0)
                continue;
            cairo_scaled_font_t* spanning = faces_.textLayerFont(width, size);
            if (spanning == nullptr)
                continue;
            cairo_set_scaled_font(cr_, spanning);
            const cairo_glyph_t glyph {layer.glyph, cluster.left, cluster.glyphs.front().y};
            const cairo_text_cluster_t mapping {cluster.end - cluster.start, 1};
            cairo_show_text_glyphs(cr_, text_ + cluster.start, cluster.end - cluster.start, &glyph, 1,
                &mapping, 1, cairo_text_cluster_flags_t(0));
        }
        cairo_restore(cr_);
    }

    // Enough for the text layer to be written, too little to be seen.
    static constexpr double textLayerAlpha = 1.0 / 255;

    cairo_t* cr_;
    DrawingFaces& faces_;
    const char* text_; // the run's text
    const SetRun& run_;
    std::span<const SetGlyph> glyphs_;
    cairo_scaled_font_t* font_;
    std::vector<Cluster> clusters_;
};

} // namespace

void drawLine(cairo_t* cr, DrawingFaces& faces, const TypesetLine& line, double x, double baseline)
{
    // Runs stand left to right; they are written in the order of the text, so that a reader that
    // follows the file's order meets the words as they were written.
    struct PlacedRun {
        const SetRun* run;
        double x;
    };
    thread_local std::vector<PlacedRun> placed;
    placed.clear();
    for (const SetRun& run : line.runs()) {
        placed.push_back({&run, x});
        int width = 0;
        for (const SetGlyph& glyph : line.set->glyphs(run))
            width += glyph.width;
        x += pangoPoints(width);
    }
    std::stable_sort(placed.begin(), placed.end(),
        [](const PlacedRun& a, const PlacedRun& b) { return a.run->offset < b.run->offset; });
    for (const PlacedRun& run : placed)
        RunShower(cr, faces, *line.set, *run.run, run.x, baseline).show();
}

void drawFrameText(cairo_t* cr, DrawingFaces& faces, const TextFrame& frame, double left, double top)
{
    const auto& lines = frame.text->lines();
    for (std::size_t index = 0; index < frame.lineCount(); ++index) {
        const TypesetLine& line = lines[frame.firstLine + index];
        drawLine(cr, faces, line, left + line.x, top + frame.baselines[index]);
    }
}

} // namespace vellory::PDFRenderer
