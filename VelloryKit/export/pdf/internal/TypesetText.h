#pragma once

#include "export/pdf/StyledText.h"
#include "export/pdf/internal/GObjectRef.h"

#include <pango/pango.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace vellory::PDFRenderer {

// One line of typeset text, in the order lines are read.
struct TypesetLine {
    std::size_t paragraph = 0;
    // Owned by one of the paragraph's layouts; none for a piece of an over-long word, which is set
    // on a line of its own outside pango's line breaking.
    PangoLayoutLine* line = nullptr;
    GSList* runs = nullptr; // the glyph runs (PangoGlyphItem), left to right as shown
    const char* text = nullptr; // the text the runs' item offsets count from
    std::size_t textStart = 0; // where that text begins in the paragraph
    double x = 0; // from the left edge of the text block to where the line begins
    double height = 0; // the distance from the line above's bottom to this line's bottom
    double descent = 0; // below the baseline, included in height
    // Byte range in the text. Ranges of consecutive lines meet, and a paragraph's last line holds
    // the line feed that separates it from the next.
    std::size_t start = 0;
    std::size_t end = 0;
    bool opensParagraph = false;
};

// A character no installed face can draw; it prints as a box.
struct MissingGlyph {
    std::size_t offset = 0; // byte offset in the text
    std::string character; // its UTF-8 bytes
};

// What the lines of one paragraph point into: the pango layouts its text was set in, and the glyph
// runs of the lines that hold pieces of over-long words.
class SetLines {
public:
    SetLines() = default;
    SetLines(const SetLines&) = delete;
    SetLines& operator=(const SetLines&) = delete;
    ~SetLines();

    std::string text; // the paragraph's text, which the pieces' runs count from
    std::vector<GObjectRef<PangoLayout>> layouts;
    std::vector<GSList*> pieceRuns; // lists of PangoGlyphItem, owned
};

// Styled text set in lines at one width: pango layouts per paragraph, kept alive with the lines so
// that frames can hand out runs of lines and the drawing can show them.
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
