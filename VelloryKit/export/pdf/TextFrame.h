#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vellory::PDFRenderer {

class TypesetText;
struct PlacedPicture;

// An inline picture as a frame shows it: standing on its line's baseline.
struct FramePicture {
    std::shared_ptr<const PlacedPicture> picture;
    double x = 0; // from the left edge of the frame's rectangle
    double baseline = 0; // below the top of the frame's rectangle
};

// A run of typeset lines that fits a rectangle, filled from its top. Frames are handed out from
// text set once, so laying a book out never sets its text again, page after page.
//
// Line spacing: a line is as tall as its tallest font's natural line height (ascent, descent and
// line gap of the face the author chose) or inline picture, times the paragraph's line-height
// multiple; the extra space goes above the glyphs. Paragraph spacing (the space below one
// paragraph plus the space above the next) separates paragraphs within a frame but is not added
// above a frame's first line, so the text of every page starts at the same height.
struct TextFrame {
    std::shared_ptr<const TypesetText> text;
    std::size_t firstLine = 0;
    // One per line: how far below the top of the rectangle its baseline lies.
    std::vector<double> baselines;
    double width = 0;
    double height = 0;
    // The first line is taller than the rectangle and was placed all the same.
    bool overfull = false;

    enum class Fill {
        fitting, // only lines that fit: empty when not even the first does
        atLeastOneLine, // the first line even when it does not fit, so text always moves on
    };

    // The lines, from the line that holds byte `start`, that fit `height`, stopping before a line
    // that starts at or after `limit`.
    static TextFrame make(std::shared_ptr<const TypesetText> text, std::size_t start, double height,
        Fill fill = Fill::fitting, std::size_t limit = std::numeric_limits<std::size_t>::max());

    std::size_t lineCount() const { return baselines.size(); }
    // The visible range: the bytes of the text the frame shows, [start, end).
    std::size_t start() const;
    std::size_t end() const;
    // The section of the frame's first character.
    std::optional<std::string> sectionID() const;
    // The descent of the last line below its baseline.
    double lastDescent() const;
    // The inline pictures of the frame's lines, in reading order.
    std::vector<FramePicture> pictures() const;
};

// How much of its box a frame's text fills from the top, rounded up to a whole point and at most
// the box's height; 0 without lines.
double usedHeight(const TextFrame& frame, double boxHeight);

} // namespace vellory::PDFRenderer
