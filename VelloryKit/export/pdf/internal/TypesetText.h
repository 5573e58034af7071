#pragma once

#include "export/pdf/StyledText.h"
#include "export/pdf/internal/GObjectRef.h"
#include "export/pdf/internal/MissingCharacters.h"

#include <pango/pango.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace vellory::PDFRenderer {

// One glyph as pango placed it, in pango units.
struct SetGlyph {
    PangoGlyph glyph = 0;
    int width = 0;
    int xOffset = 0;
    int yOffset = 0;
    int cluster = 0; // where the text of its cluster begins, in bytes from the run's
};

// A run of glyphs in one font, its glyphs in the order they are shown.
struct SetRun {
    PangoFont* font = nullptr; // kept by the paragraph's SetLines
    std::size_t offset = 0; // where its text begins in the paragraph, in bytes
    std::size_t length = 0;
    int level = 0; // of embedding: odd for text read right to left
    std::optional<MissingCharacterBox> box; // for characters no face has
    std::size_t firstGlyph = 0; // in the paragraph's SetLines
    std::size_t glyphCount = 0;
};

// What the lines of one paragraph point into: its text, and the glyph runs pango set it in, copied
// out of pango's layouts with the fonts they were set in. The layouts go as soon as the paragraph
// is set, on the thread that set it, so that a long book keeps only its glyphs until it is drawn.
class SetLines {
public:
    // The font map keeps the fonts' faces: it is held until the fonts are let go of.
    SetLines(std::string text, PangoFontMap* map);
    SetLines(const SetLines&) = delete;
    SetLines& operator=(const SetLines&) = delete;

    const std::string& text() const { return text_; }
    // Copies one line's runs (PangoGlyphItem, left to right as shown), whose items count their
    // offsets from the paragraph's byte `base`; returns where they are: the first and their count.
    std::pair<std::size_t, std::size_t> add(GSList* runs, std::size_t base);
    std::span<const SetRun> runs(std::size_t first, std::size_t count) const
    {
        return {runs_.data() + first, count};
    }
    std::span<const SetGlyph> glyphs(const SetRun& run) const
    {
        return {glyphs_.data() + run.firstGlyph, run.glyphCount};
    }

private:
    std::string text_;
    GObjectRef<PangoFontMap> map_;
    std::vector<GObjectRef<PangoFont>> fonts_; // after the map, so that they go first
    std::vector<SetRun> runs_;
    std::vector<SetGlyph> glyphs_;
};

// One line of typeset text, in the order lines are read.
struct TypesetLine {
    std::size_t paragraph = 0;
    const SetLines* set = nullptr; // the paragraph's, which its typeset text keeps
    std::size_t firstRun = 0;
    std::size_t runCount = 0;
    double x = 0; // from the left edge of the text block to where the line begins
    double height = 0; // the distance from the line above's bottom to this line's bottom
    double descent = 0; // below the baseline, included in height
    // Byte range in the text. Ranges of consecutive lines meet, and a paragraph's last line holds
    // the line feed that separates it from the next.
    std::size_t start = 0;
    std::size_t end = 0;
    bool opensParagraph = false;

    // Left to right as shown.
    std::span<const SetRun> runs() const { return set->runs(firstRun, runCount); }
    // The sum of its glyphs' advances, in points.
    double width() const;
};

// Styled text set in lines at one width, the glyphs of each paragraph kept with its lines so that
// frames can hand out runs of lines and the drawing can show them.
class TypesetText {
public:
    struct Paragraph {
        std::shared_ptr<const SetLines> set;
        std::vector<TypesetLine> lines; // byte ranges relative to the paragraph
        std::vector<MissingGlyph> missing; // offsets relative to the paragraph
    };

    TypesetText(StyledText text, double width, std::vector<Paragraph> paragraphs);

    const StyledText& text() const { return text_; }
    std::size_t length() const { return text_.length(); }
    double width() const { return width_; }
    const std::vector<TypesetLine>& lines() const { return lines_; }
    const std::vector<MissingGlyph>& missingGlyphs() const { return missing_; }
    const StyledParagraph& paragraphOf(const TypesetLine& line) const
    {
        return text_.paragraphs()[line.paragraph];
    }
    std::size_t paragraphStart(std::size_t paragraph) const { return paragraphStarts_[paragraph]; }

    // The line that holds the byte at offset; the last line for the end of the text.
    std::size_t lineAt(std::size_t offset) const;
    // The space between line i − 1 and line i in one frame: paragraph spacing where a paragraph opens.
    double spacingAbove(std::size_t line) const;

private:
    StyledText text_;
    double width_;
    std::vector<std::shared_ptr<const SetLines>> sets_;
    std::vector<TypesetLine> lines_;
    std::vector<MissingGlyph> missing_;
    std::vector<std::size_t> paragraphStarts_;
};

} // namespace vellory::PDFRenderer
