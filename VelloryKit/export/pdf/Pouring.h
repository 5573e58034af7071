#pragma once

#include "export/pdf/TextFrame.h"

#include <memory>
#include <vector>

namespace vellory::PDFRenderer {

class TypesetText;

// The frames of a whole text poured into boxes of one height, one after another. A frame never
// ends on a heading while text follows: the heading (with any heading just before it) opens the
// next frame, unless the frame holds nothing else. Every frame holds at least one line, so no text
// is ever left out: a line taller than the box makes an overfull frame.
std::vector<TextFrame> pour(const std::shared_ptr<const TypesetText>& text, double height);

} // namespace vellory::PDFRenderer
