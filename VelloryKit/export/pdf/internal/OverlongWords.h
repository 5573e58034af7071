#pragma once

#include <pango/pango.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace vellory::PDFRenderer {

// A word wider than a whole line: a stretch of text with no break opportunity. It starts a line of
// its own and is cut between grapheme clusters into lines as full as they can be; its rest, which
// fits a line, is set with the text that follows it.
struct OverlongWord {
    std::size_t start = 0; // byte offsets in the paragraph's text
    std::vector<std::size_t> cuts; // where each full line ends; the last is where the rest begins
};

// Where the paragraph's line widths, in pango units: the first line's (after its indent) and every
// other line's.
struct LineWidths {
    int first = 0;
    int other = 0;
};

// The paragraph's attributes (fonts, pictures) over text[start, end), offsets counted from start; the
// caller unrefs the list.
using AttributesOf = std::function<PangoAttrList*(std::size_t start, std::size_t end)>;

// The over-long words of a paragraph, in text order. Each word is shaped once, in pieces, and cut by
// the running sum of its clusters' advances, so setting a word takes time linear in its length,
// however long it is. minimumSize is the smallest font size in the text: words too short to fill
// a line even in the widest characters are not looked at (pango breaks them, should they overflow).
std::vector<OverlongWord> findOverlongWords(PangoContext* context, const std::string& text,
    const AttributesOf& attributes, LineWidths widths, double minimumSize);

// The glyph runs of text[start, end) set on one line, left to right as shown, their items' offsets
// counted from start. The caller owns the list and its PangoGlyphItems.
GSList* shapeLine(PangoContext* context, const std::string& text, const AttributesOf& attributes,
    std::size_t start, std::size_t end);

} // namespace vellory::PDFRenderer
