#pragma once

#include "export/ExportDocument.h"
#include "export/ExportFormat.h"
#include "export/ExportOptions.h"
#include "export/ExportProgress.h"
#include "pictures/PictureLoader.h"
#include "export/pdf/Imposition.h"
#include "export/pdf/PDFRenderer.h"
#include "export/sheets/PagePlan.h"
#include "export/sheets/SheetPlan.h"
#include "model/time/Instant.h"
#include "model/records/PageSetup.h"
#include "model/records/Project.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The one door to exporting: it builds the export document, picks the writer of the format, lays
// out and imposes the PDF, writes the file and any pictures beside it, and answers what the export
// sheet and the tools ask before exporting. Stateless: every call is a function of its arguments,
// so a preview may run on a worker thread while another export runs.
namespace vellory::Exporter {

// What a write put on disk.
struct Written {
    std::filesystem::path url; // as the caller gave it
    std::int64_t bytes = 0;
    // The pictures the export carries: in the picture folder for Markdown, inside the file for the
    // other formats but plain text, which carries none.
    std::int64_t pictures = 0;
    // Markdown with pictures only.
    std::optional<std::filesystem::path> pictureFolder;
    // PDF only: fixed-layout text that did not fit its page.
    std::vector<PagePlan::Overflow> overflow;
    // A PDF printed as sheets: the plan it was imposed on.
    std::optional<SheetPlan> sheets;

    friend bool operator==(const Written&, const Written&) = default;
};

// The phases a write reports, in the order they come.
namespace Phase {
inline constexpr std::string_view preparing = "Preparing";
inline constexpr std::string_view writing = "Writing";
inline constexpr std::string_view layingOut = PDFRenderer::layingOut;
inline constexpr std::string_view imposing = PDFRenderer::imposing;
inline constexpr std::string_view pictures = "Copying pictures";
inline constexpr std::string_view saving = "Saving";
inline constexpr std::string_view done = "Done";
} // namespace Phase

// Writes the export of the project to the file, replacing it only once the new one is complete: a
// failure or a stop leaves the old file and no temporary behind. A Markdown export with pictures
// puts them in the folder "<name> images" beside the file, replaced as a whole. The date stamps
// DOCX and EPUB files. Throws ExportError, or FileError when the file system refuses.
Written write(const Project& project, const ExportOptions& options, const std::filesystem::path& file,
    const PictureLoader& loader = {}, Instant date = std::chrono::system_clock::now(),
    const ExportProgress& progress = {});

// The bytes of the export, written nowhere. Markdown links its pictures into the named folder; a PDF
// is the book or, printed as sheets, the sheets.
std::string render(const Project& project, const ExportOptions& options, Instant date,
    const PictureLoader& loader = {}, std::optional<std::string_view> pictureFolder = std::nullopt);

// The book's page plan, as the PDF would be laid out whatever format the options name, with its sheet
// plan when the options print as sheets. Nothing is drawn and no picture is decoded. Throws
// ExportError. previewPlan is the export sheet's entry, called on a worker thread: the progress hears
// of each section laid out and is asked between sections and pages whether to stop, so that a
// preview no one waits for any more ends early (ExportError::cancelled).
PagePlan pagePlan(const Project& project, const ExportOptions& options, const PictureLoader& loader = {},
    const ExportProgress& progress = {});
PagePlan previewPlan(const Project& project, const ExportOptions& options, const PictureLoader& loader = {},
    const ExportProgress& progress = {});

// The book PDF of the document and its page plan; printed as sheets, the sheets PDF and the plan with
// its sheet plan. Throws ExportError.
PDFRenderer::Rendered renderPDF(const ExportDocument& document, const ExportOptions& options,
    const PageSetup& setup, const ExportProgress& progress = {});

// The sheets a laid-out book goes on. Throws ExportError::cannotImpose.
SheetPlan sheetPlan(const PagePlan& plan, const PageSetup& setup, const SheetOptions& options);

// The Markdown text of the project, or of one section with its subsections, with every heading and
// no pictures; a single line feed when the section is not in the project. Never fails.
std::string sectionMarkdown(
    const Project& project, const std::optional<std::string>& sectionID, bool includeNotes);

// The file name an export is offered under: the title, the section's title, " - sheets" for PDF
// sheets, cleaned and given the format's extension.
std::string defaultFileName(const Project& project, const ExportOptions& options);
std::string suggestedFileName(const Project& project, const ExportOptions& options);

// A title made fit to be a file name on any common file system: characters that separate paths or
// are not allowed in names, and controls, invisible format characters and line and paragraph
// separators become "-"; white space, dots and a leading "-" are trimmed; at most 120 characters,
// cut between characters so that the name with the longest ending we add still fits 255 bytes.
// "Untitled" when nothing is left.
std::string cleanFileName(std::string_view title);

// The name of the folder beside a Markdown file that holds its pictures: "<name> images", the name
// shortened between characters where the folder's name would not fit the file system.
std::string pictureFolderName(const std::filesystem::path& file);

// Suggestions still pending in the project or in one section with its subsections; 0 for a section
// that is not in the project.
std::int64_t pendingSuggestionCount(const Project& project, const std::optional<std::string>& sectionID);

// The page setup a paged export uses: the project's own, else one made from the options.
PageSetup pageSetup(const Project& project, const ExportOptions& options);

} // namespace vellory::Exporter
