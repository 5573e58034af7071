/*
 * Copies pango's glyph runs into flat arrays and joins the lines of separately set paragraphs into
 * one list for the whole text. SetLines::add returns the index range through which a TypesetLine
 * later finds its runs. The TypesetText constructor shifts paragraph offsets to text offsets, and
 * lineAt and spacingAbove read the joined list. Lines point to their SetLines by bare pointer, so
 * they are valid only while sets_ holds them.
 */
#include "export/pdf/internal/TypesetText.h"

#include "export/pdf/internal/PangoUnits.h"

#include <algorithm>

namespace vellory::PDFRenderer {

SetLines::SetLines(std::string text, PangoFontMap* map)
    : text_(std::move(text))
    , map_(static_cast<PangoFontMap*>(g_object_ref(map)))
{
}

std::pair<std::size_t, std::size_t> SetLines::add(GSList* runs, std::size_t base)
{
    const std::size_t first = runs_.size();
    for (GSList* node = runs; node != nullptr; node = node->next) {
        const auto& run = *static_cast<const PangoGlyphItem*>(node->data);
        PangoFont* font = run.item->analysis.font;
        if (std::none_of(
                fonts_.begin(), fonts_.end(), [&](const auto& kept) { return kept.get() == font; })) {
            // SetRun has only a bare pointer, so this reference keeps the font alive once the
            // layout is gone; a font used by several runs is held once.
            g_object_ref(font);
            fonts_.emplace_back(font);
        }
        SetRun copy;
        copy.font = font;
        // An item at byte 5 of a layout that begins at byte 120 of the paragraph gets offset 125.
        copy.offset = base + static_cast<std::size_t>(run.item->offset);
        copy.length = static_cast<std::size_t>(run.item->length);
        copy.level = run.item->analysis.level;
        copy.box = missingCharacterBox(*run.item);
        // Taken before the glyphs are appended. An index stays right when glyphs_ grows and moves,
        // where a pointer would not.
        copy.firstGlyph = glyphs_.size();
        copy.glyphCount = static_cast<std::size_t>(run.glyphs->num_glyphs);
        for (int i = 0; i < run.glyphs->num_glyphs; ++i) {
            const PangoGlyphInfo& glyph = run.glyphs->glyphs[i];
            glyphs_.push_back({glyph.glyph, glyph.geometry.width, glyph.geometry.x_offset,
                glyph.geometry.y_offset, run.glyphs->log_clusters[i]});
        }
        runs_.push_back(copy);
    }
    return {first, runs_.size() - first};
}

double TypesetLine::width() const
{
    int advance = 0; // summed in pango's units, as pango sums a line's width
    for (const SetRun& run : runs()) {
        for (const SetGlyph& glyph : set->glyphs(run))
            advance += glyph.width;
    }
    return pangoPoints(advance);
}

TypesetText::TypesetText(StyledText text, double width, std::vector<Paragraph> paragraphs)
    : text_(std::move(text))
    , width_(width)
    , paragraphStarts_(text_.paragraphOffsets())
{
    sets_.reserve(paragraphs.size());
    for (std::size_t index = 0; index < paragraphs.size(); ++index) {
        Paragraph& paragraph = paragraphs[index];
        const std::size_t base = paragraphStarts_[index];
        for (TypesetLine line : paragraph.lines) {
            line.paragraph = index;
            line.start += base;
            line.end += base;
            lines_.push_back(line);
        }
        // The separating line feed belongs to the paragraph's last line.
        if (index + 1 < paragraphs.size() && !paragraph.lines.empty())
            lines_.back().end += 1;
        for (MissingGlyph glyph : paragraph.missing) {
            glyph.offset += base;
            missing_.push_back(glyph);
        }
        // Moving the shared pointer leaves the SetLines where it is, so the lines already copied
        // still point to it.
        sets_.push_back(std::move(paragraph.set));
    }
}

std::size_t TypesetText::lineAt(std::size_t offset) const
{
    const auto after = std::upper_bound(lines_.begin(), lines_.end(), offset,
        [](std::size_t value, const TypesetLine& line) { return value < line.start; });
    return after == lines_.begin() ? 0 : static_cast<std::size_t>(after - lines_.begin() - 1);
}

double TypesetText::spacingAbove(std::size_t line) const
{
    if (line == 0 || !lines_[line].opensParagraph)
        return 0;
    // The two spacings add up, the larger does not win: 6 after and 4 before give 10.
    return paragraphOf(lines_[line - 1]).style.after + paragraphOf(lines_[line]).style.before;
}

} // namespace vellory::PDFRenderer
