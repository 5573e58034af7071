#pragma once

#include "export/ExportDocument.h"
#include "export/pdf/FontSpec.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vellory::PDFRenderer {

// A picture placed inline in flowing text, shared by the text that reserves its box and the drawing
// that paints it. Only the picture's recorded size is read until it is drawn, so laying out a book
// never decodes its pictures.
struct PlacedPicture {
    ExportDocument::Picture picture;
    double width = 0; // points
    double height = 0;
};

enum class TextAlignment { natural, justified, centred };

struct ParagraphStyle {
    TextAlignment alignment = TextAlignment::natural;
    double before = 0; // space above, points
    double after = 0; // space below
    double firstLineIndent = 0; // from the left edge of the text block, as the left indent is
    double leftIndent = 0;
    double rightIndent = 0; // in from the right edge of the text block
    double lineHeightMultiple = 1; // of the line's natural height

    friend bool operator==(const ParagraphStyle&, const ParagraphStyle&) = default;
};

// One stretch of a paragraph in one font. A picture run's text is the one object replacement
// character that stands in the picture's place.
struct StyledRun {
    std::string text;
    FontSpec font;
    std::shared_ptr<const PlacedPicture> picture;

    friend bool operator==(const StyledRun&, const StyledRun&) = default;
};

// A paragraph: runs in one paragraph style, with the marks the page layout reads. Line feeds inside
// the runs' text are already line separators (U+2028).
struct StyledParagraph {
    std::vector<StyledRun> runs;
    ParagraphStyle style;
    // A heading: it stays on the page of the text that follows it.
    bool keepWithNext = false;
    // The section the paragraph belongs to, when one was open as it was added.
    std::optional<std::string> sectionID;

    std::size_t length() const;
    std::string text() const;

    friend bool operator==(const StyledParagraph&, const StyledParagraph&) = default;
};

// Styled text made of paragraphs separated by line feeds. Offsets count UTF-8 bytes of text(); a
// separating line feed belongs to the paragraph before it and carries its marks.
class StyledText {
public:
    void append(StyledParagraph paragraph);

    const std::vector<StyledParagraph>& paragraphs() const { return paragraphs_; }
    bool empty() const { return paragraphs_.empty(); }
    // The length of text(), separators included.
    std::size_t length() const { return length_; }
    std::string text() const;
    // Where each paragraph starts in text().
    std::vector<std::size_t> paragraphOffsets() const;

    friend bool operator==(const StyledText&, const StyledText&) = default;

private:
    std::vector<StyledParagraph> paragraphs_;
    std::size_t length_ = 0;
};

} // namespace vellory::PDFRenderer
