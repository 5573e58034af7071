#pragma once

#include "export/ExportDocument.h"
#include "export/ExportOptions.h"
#include "export/ExportProgress.h"
#include "export/pdf/Geometry.h"
#include "export/pdf/TextFrame.h"
#include "export/sheets/PagePlan.h"
#include "model/records/PageSetup.h"
#include "model/records/SectionLayout.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The book PDF: laying an export document out on pages (the page plan), and drawing it.
namespace vellory::PDFRenderer {

// Where a spread's picture page shows its picture, or the brief that stands in for it.
struct Art {
    Rect slot; // in page coordinates
    // The picture; only its header has been read when the page is laid out.
    std::optional<ExportDocument::Picture> image;
    PictureCrop crop = PictureCrop::fill;
    std::optional<TextFrame> brief; // the placeholder text, when there is no picture
    double briefX = 0; // page position of the brief frame's bottom-left corner
    double briefY = 0;
};

struct LaidPage {
    PagePlan::Page info;
    // The page's text, in a rectangle whose bottom-left corner is the text area's; none on blank
    // and picture pages.
    std::optional<TextFrame> frame;
    // The page's number in the sequence page numbers follow; none on title and blank pages.
    std::optional<std::int64_t> count;
    double offset = 0; // how far the frame moves down: a spread's text set lower on its page
    std::optional<Art> art;
};

struct Layout {
    Geometry geometry;
    std::vector<LaidPage> pages;
    PagePlan plan;
};

// Sets up the process's font configuration, which the export's own builds on. Called once on the
// main thread before books are laid out on other threads.
void prepareFonts();

// The phase a layout reports while it goes through the book.
inline constexpr std::string_view layingOut = "Laying out pages";

// Lays the book out on pages without drawing, reading no picture's pixels. A line too tall for its
// page is placed all the same and recorded in the plan's overflow. The progress hears of each
// section set and is asked before every page whether to stop (ExportError::cancelled).
Layout layout(const ExportDocument& document, const ExportOptions& options, const PageSetup& setup,
    const ExportProgress& progress = {});

// The phrase that names each section in the page plan's explanations: its title in curly quotes,
// or "the untitled chapter" and the like.
std::map<std::string, std::string> sectionNames(const ExportDocument& document);

struct Rendered {
    std::vector<std::uint8_t> bytes;
    PagePlan plan;
};

// The book PDF and its page plan. Throws ExportError::failed(pdf) when the PDF cannot be made, and
// stops as layout() does.
Rendered render(const ExportDocument& document, const ExportOptions& options, const PageSetup& setup,
    const ExportProgress& progress = {});

// Writes the book PDF to the file (a temporary one that the caller renames into place) and returns
// its page plan. On failure no file is left behind and ExportError::failed(pdf) is thrown.
PagePlan renderToFile(const ExportDocument& document, const ExportOptions& options, const PageSetup& setup,
    const std::filesystem::path& file);

} // namespace vellory::PDFRenderer
