#pragma once

#include "export/pdf/Chunks.h"
#include "export/pdf/Look.h"
#include "export/pdf/internal/LayoutState.h"

namespace vellory::PDFRenderer {

class TextEngine;

// Appends a spread's two pages facing each other (after a blank page when it would open on a
// right-hand page): its picture page and its text page, the text shrunk to fit its page down to
// 80 % of the body size; what still does not fit is cut and reported.
void layoutSpread(const FixedSpread& spread, const PageSetup& setup, LayoutState& state, const Look& look,
    const ExportOptions& options, TextEngine& engine);

} // namespace vellory::PDFRenderer
