#pragma once

#include <mutex>

namespace vellory::PDFRenderer {

// cairo keeps one table of font files for the whole process and opens them in one FreeType
// library without a lock; with more than ten open it closes one that another thread may be
// reading at that moment. Every use of fonts through cairo (setting text with pango's cairo fonts,
// drawing and finishing a PDF, letting layouts, fonts and font maps go) happens while this is
// held. The thread that holds it may take it again.
[[nodiscard]] std::unique_lock<std::recursive_mutex> holdFonts();

} // namespace vellory::PDFRenderer
