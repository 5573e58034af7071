#include "export/pdf/internal/ParagraphSetter.h"

#include "export/pdf/internal/MissingCharacters.h"
#include "export/pdf/internal/PangoUnits.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangofc-font.h>

#include <algorithm>
#include <string_view>

namespace vellory::PDFRenderer {

namespace {

constexpr double scale = PANGO_SCALE;

constexpr std::string_view softHyphen = "\u00AD";

// Layouts are let go of this many at a time. Each paragraph's alone would hand its memory back and
// take it again paragraph after paragraph, and every thread that sets text would wait for the
// others to change the process's memory map.
constexpr std::size_t spentLayouts = 64;

// Where every run of the paragraph begins and ends, with the vertical metrics of its font.
struct RunExtent {
    std::size_t start;
    std::size_t end;
    double ascent;
    double descent;
    double leading;
};

// Where the run's glyphs show characters that no face has and no box stands for, offsets from the
// text's, plus base.
void addUnknown(const PangoGlyphItem& run, std::size_t base, std::vector<std::size_t>& unknown)
{
    for (int i = 0; i < run.glyphs->num_glyphs; ++i) {
        const PangoGlyph glyph = run.glyphs->glyphs[i].glyph;
        if ((glyph & PANGO_GLYPH_UNKNOWN_FLAG) != 0 && glyph != PANGO_GLYPH_EMPTY)
            unknown.push_back(
                base + static_cast<std::size_t>(run.item->offset + run.glyphs->log_clusters[i]));
    }
}

void addUnknown(PangoLayout* layout, std::size_t base, std::vector<std::size_t>& unknown)
{
    if (pango_layout_get_unknown_glyphs_count(layout) == 0)
        return;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        if (const PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter))
            addUnknown(*run, base, unknown);
    } while (pango_layout_iter_next_run(iter));
    pango_layout_iter_free(iter);
}

} // namespace

ParagraphSetter::ParagraphSetter(std::string_view language)
    : fontMap_(newExportFontMap())
    , context_(pango_font_map_create_context(fontMap_.get()))
{
    // Positions as the faces define them, unrounded; the map counts one pango point to one PDF point.
    pango_context_set_round_glyph_positions(context_.get(), FALSE);
    const std::string tag(language);
    pango_context_set_language(context_.get(), pango_language_from_string(tag.c_str()));
}

ParagraphSetter::~ParagraphSetter() = default;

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

PangoAttrList* ParagraphSetter::newAttributes(
    const StyledParagraph& paragraph, const std::string& text, std::size_t start, std::size_t end)
{
    PangoAttrList* attributes = pango_attr_list_new();
    // A word too long for its line breaks between characters without a hyphen; only a soft hyphen
    // where the line breaks shows as one, and keeps its own text so that the word reads whole.
    const std::string_view range = std::string_view(text).substr(0, end);
    std::size_t plain = start;
    for (std::size_t soft = range.find(softHyphen, start); plain < end;
         soft = range.find(softHyphen, soft + 1)) {
        const std::size_t stop = std::min(soft, end);
        if (stop > plain) {
            PangoAttribute* noHyphens = pango_attr_insert_hyphens_new(FALSE);
            noHyphens->start_index = static_cast<guint>(plain - start);
            noHyphens->end_index = static_cast<guint>(stop - start);
            pango_attr_list_insert(attributes, noHyphens);
        }
        if (soft == std::string::npos)
            break;
        plain = soft + softHyphen.size();
    }
    std::size_t offset = 0;
    for (const StyledRun& run : paragraph.runs) {
        const std::size_t runEnd = offset + run.text.size();
        if (runEnd > start && offset < end) {
            const auto from = static_cast<guint>(std::max(offset, start) - start);
            const auto to = static_cast<guint>(std::min(runEnd, end) - start);
            PangoFontDescription* description = newDescription(run.font);
            PangoAttribute* fontAttribute = pango_attr_font_desc_new(description);
            pango_font_description_free(description);
            fontAttribute->start_index = from;
            fontAttribute->end_index = to;
            pango_attr_list_insert(attributes, fontAttribute);
            if (!run.picture)
                addBoxes(attributes, std::max(offset, start), std::min(runEnd, end), start, run.font.size);
            if (run.picture) {
                // The picture stands on the baseline: its whole height is ascent.
                const PangoRectangle box {0, -pangoUnits(run.picture->height), pangoUnits(run.picture->width),
                    pangoUnits(run.picture->height)};
                PangoAttribute* shape = pango_attr_shape_new(&box, &box);
                shape->start_index = from;
                shape->end_index = to;
                pango_attr_list_insert(attributes, shape);
            }
        }
        offset = runEnd;
    }
    return attributes;
}

void ParagraphSetter::addBoxes(
    PangoAttrList* attributes, std::size_t from, std::size_t to, std::size_t start, double size) const
{
    const auto first = std::lower_bound(boxed_.begin(), boxed_.end(), from,
        [](const MissingGlyph& glyph, std::size_t offset) { return glyph.offset < offset; });
    for (auto glyph = first; glyph != boxed_.end() && glyph->offset < to; ++glyph) {
        PangoAttribute* box = newMissingCharacterBox(glyph->character, size);
        box->start_index = static_cast<guint>(glyph->offset - start);
        box->end_index = static_cast<guint>(glyph->offset + glyph->character.size() - start);
        pango_attr_list_insert(attributes, box);
    }
}

AttributesOf ParagraphSetter::attributesOf(const StyledParagraph& paragraph, const std::string& text)
{
    return [this, &paragraph, &text](
               std::size_t start, std::size_t end) { return newAttributes(paragraph, text, start, end); };
}

void ParagraphSetter::setPiece(
    TypesetText::Paragraph& result, SetLines& set, const StyledParagraph& paragraph, const Piece& piece)
{
    const std::string& text = set.text();
    const ParagraphStyle& style = paragraph.style;
    // Only its glyphs are kept (SetLines): it goes with the layouts set before and after it.
    if (spent_.size() == spentLayouts)
        spent_.clear();
    PangoLayout* layout = spent_.emplace_back(pango_layout_new(context_.get())).get();
    pango_layout_set_text(layout, text.data() + piece.start, static_cast<int>(piece.end - piece.start));
    PangoAttrList* attributes = newAttributes(paragraph, text, piece.start, piece.end);
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
    PangoFontDescription* baseDescription = newDescription(piece.base);
    pango_layout_set_font_description(layout, baseDescription);
    pango_font_description_free(baseDescription);

    pango_layout_set_width(layout, piece.widths.other);
    if (piece.start == 0)
        pango_layout_set_indent(layout, pangoUnits(style.firstLineIndent - style.leftIndent));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(
        layout, style.alignment == TextAlignment::centred ? PANGO_ALIGN_CENTER : PANGO_ALIGN_LEFT);
    // Pango leaves the last line of a justified paragraph ragged, as books do; a piece that an
    // over-long word follows ends inside the paragraph, so its last line is justified too.
    pango_layout_set_justify(layout, style.alignment == TextAlignment::justified);
    pango_layout_set_justify_last_line(
        layout, style.alignment == TextAlignment::justified && piece.end < text.size());

    addUnknown(layout, piece.start, unknown_);
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        TypesetLine typeset;
        typeset.set = &set;
        std::tie(typeset.firstRun, typeset.runCount) = set.add(line->runs, piece.start);
        typeset.x = style.leftIndent + logical.x / scale;
        typeset.start = piece.start + static_cast<std::size_t>(line->start_index);
        typeset.opensParagraph = result.lines.empty();
        result.lines.push_back(typeset);
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
}

void ParagraphSetter::setWordLine(TypesetText::Paragraph& result, SetLines& set,
    const StyledParagraph& paragraph, std::size_t start, std::size_t end, const LineWidths& widths)
{
    const ParagraphStyle& style = paragraph.style;
    GSList* runs = shapeLine(context_.get(), set.text(), attributesOf(paragraph, set.text()), start, end);
    int width = 0;
    for (GSList* node = runs; node != nullptr; node = node->next) {
        const auto* run = static_cast<const PangoGlyphItem*>(node->data);
        width += pango_glyph_string_get_width(run->glyphs);
        addUnknown(*run, start, unknown_);
    }
    TypesetLine typeset;
    typeset.set = &set;
    std::tie(typeset.firstRun, typeset.runCount) = set.add(runs, start);
    g_slist_free_full(runs, [](gpointer run) { pango_glyph_item_free(static_cast<PangoGlyphItem*>(run)); });
    typeset.opensParagraph = result.lines.empty();
    const int room = typeset.opensParagraph ? widths.first : widths.other;
    const double indent = typeset.opensParagraph ? style.firstLineIndent : style.leftIndent;
    const double centring = style.alignment == TextAlignment::centred ? std::max(0, room - width) / 2.0 : 0;
    typeset.x = indent + centring / scale;
    typeset.start = start;
    result.lines.push_back(typeset);
}

TypesetText::Paragraph ParagraphSetter::setParagraph(
    const StyledParagraph& paragraph, double width, const FontSpec& fallback)
{
    boxed_.clear();
    std::size_t offset = 0;
    for (const StyledRun& run : paragraph.runs) {
        if (!run.picture) {
            for (MissingGlyph glyph : charactersNoFaceHas(run.text)) {
                glyph.offset += offset;
                boxed_.push_back(std::move(glyph));
            }
        }
        offset += run.text.size();
    }
    while (true) {
        unknown_.clear();
        TypesetText::Paragraph result = setWithBoxes(paragraph, width, fallback);
        // Pango found no face for a character that the faces' characters did not tell of (one
        // fontconfig counts but shaping cannot use): it is set again in a box too. Each round boxes
        // more characters, so the rounds end.
        if (!boxUnknown(paragraph)) {
            result.missing = boxed_;
            return result;
        }
    }
}

bool ParagraphSetter::boxUnknown(const StyledParagraph& paragraph)
{
    if (unknown_.empty())
        return false;
    const std::string text = paragraph.text();
    bool added = false;
    for (const std::size_t offset : unknown_) {
        const auto at = std::lower_bound(boxed_.begin(), boxed_.end(), offset,
            [](const MissingGlyph& glyph, std::size_t value) { return glyph.offset < value; });
        if ((at != boxed_.end() && at->offset == offset) || offset >= text.size())
            continue;
        const char* character = text.c_str() + offset;
        const char* next = g_utf8_next_char(character);
        boxed_.insert(at, MissingGlyph {offset, std::string(character, next)});
        added = true;
    }
    return added;
}

TypesetText::Paragraph ParagraphSetter::setWithBoxes(
    const StyledParagraph& paragraph, double width, const FontSpec& fallback)
{
    auto set = std::make_shared<SetLines>(paragraph.text(), fontMap_.get());
    const std::string& text = set->text();

    std::vector<RunExtent> extents;
    std::size_t offset = 0;
    double smallest = 0;
    for (const StyledRun& run : paragraph.runs) {
        const std::size_t end = offset + run.text.size();
        if (run.picture) {
            extents.push_back({offset, end, run.picture->height, 0, 0});
        } else {
            const FaceMetrics face = metrics(run.font.family);
            extents.push_back({offset, end, face.ascent * run.font.size, face.descent * run.font.size,
                face.leading * run.font.size});
            smallest = smallest == 0 ? run.font.size : std::min(smallest, run.font.size);
        }
        offset = end;
    }
    const FontSpec& base = paragraph.runs.empty() ? fallback : paragraph.runs.front().font;
    if (extents.empty()) {
        const FaceMetrics face = metrics(base.family);
        extents.push_back(
            {0, 0, face.ascent * base.size, face.descent * base.size, face.leading * base.size});
    }

    const ParagraphStyle& style = paragraph.style;
    LineWidths widths;
    widths.other = pangoUnits(std::max(1.0, width - style.leftIndent - style.rightIndent));
    widths.first = std::max(1, widths.other - pangoUnits(style.firstLineIndent - style.leftIndent));

    TypesetText::Paragraph result;
    std::size_t pieceStart = 0;
    for (const OverlongWord& word : findOverlongWords(context_.get(), text, attributesOf(paragraph, text),
             widths, smallest == 0 ? base.size : smallest)) {
        if (word.start > pieceStart)
            setPiece(result, *set, paragraph, {pieceStart, word.start, widths, base});
        std::size_t lineStart = word.start;
        for (const std::size_t cut : word.cuts) {
            setWordLine(result, *set, paragraph, lineStart, cut, widths);
            lineStart = cut;
        }
        pieceStart = lineStart;
    }
    setPiece(result, *set, paragraph, {pieceStart, text.size(), widths, base});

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
    result.set = std::move(set);
    return result;
}

} // namespace vellory::PDFRenderer
