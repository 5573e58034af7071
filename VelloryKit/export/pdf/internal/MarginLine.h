#pragma once

#include "export/pdf/FontSpec.h"
#include "export/pdf/internal/TypesetText.h"

#include <memory>
#include <string>

namespace vellory::PDFRenderer {

class ParagraphSetter;

// One line of text in a page's margin: a running head or a folio.
struct MarginLine {
    std::shared_ptr<const SetLines> set;
    TypesetLine line; // points into set
    double width = 0; // its typographic width

    static MarginLine make(ParagraphSetter& setter, const std::string& text, const FontSpec& font);
    // The line shortened in the middle with "…" to the widest that fits maxWidth; the whole line
    // when it fits already, or when not even "…" does.
    static MarginLine fitted(
        ParagraphSetter& setter, const std::string& text, const FontSpec& font, double maxWidth);
};

} // namespace vellory::PDFRenderer
