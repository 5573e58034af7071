/*
 * Takes a project through one export: build the document, choose the page setup, render in the
 * chosen format and, for write, save the result. write and render share renderDocument, while
 * pagePlan stops after layout, so the plan and the PDF rest on the same setup rule and the same
 * check for text room. Progress is handed down as parts of the caller's range, and a stop surfaces
 * as an exception from advance. In write, the order of the last steps decides what is left on disk
 * if something fails.
 */
#include "export/Exporter.h"

#include "export/ExportError.h"
#include "export/ExportPageSetup.h"
#include "export/internal/PictureFolderDraft.h"
#include "export/pdf/BookMemory.h"
#include "export/writers/DOCXRenderer.h"
#include "export/writers/EPUBRenderer.h"
#include "export/writers/HTMLRenderer.h"
#include "export/writers/MarkdownRenderer.h"
#include "export/writers/PlainTextRenderer.h"
#include "model/records/PageSetupRules.h"
#include "model/records/TrimSizeText.h"
#include "model/tree/ProjectTree.h"
#include "platform/files/AtomicFile.h"

#include <algorithm>

namespace vellory::Exporter {

namespace {

// What a writer made of the document: the file's bytes and, for PDF, what the page plan reports.
struct Output {
    std::string bytes;
    std::vector<PagePlan::Overflow> overflow;
    std::optional<SheetPlan> sheets;
};

// Margins that take a whole side of the page would leave text nowhere to go: the layout would squeeze
// a sliver of a text area and run to page after page of cut lines.
void requireRoomForText(const PageSetup& setup)
{
    // The setup is normalised before measuring, since one made from the options is not. Margins
    // that add up to exactly the page's height or width are refused too, as they leave zero for
    // text.
    const PageSetup page = normalized(setup);
    const Dimensions trim = millimetres(page.trim);
    const Margins& margins = page.margins;
    if (margins.top + margins.bottom >= trim.height || margins.inside + margins.outside >= trim.width)
        throw ExportError::noRoomForText();
}

Output renderDocument(const ExportDocument& document, const ExportOptions& options, const PageSetup& setup,
    Instant date, std::optional<std::string_view> pictureFolder, const ExportProgress& progress)
{
    // Only DOCX and PDF are checked for text room, because only they are given the page setup. PDF
    // is the one case that leaves the switch, and its result carries a plan as well as bytes.
    switch (options.format) {
    case ExportFormat::markdown:
        return {MarkdownRenderer::render(document, pictureFolder), {}, {}};
    case ExportFormat::plainText:
        return {PlainTextRenderer::render(document), {}, {}};
    case ExportFormat::html:
        return {HTMLRenderer::render(document, options), {}, {}};
    case ExportFormat::docx:
        requireRoomForText(setup);
        return {DOCXRenderer::render(document, options, setup, date), {}, {}};
    case ExportFormat::epub:
        return {EPUBRenderer::render(document, options, date), {}, {}};
    case ExportFormat::pdf:
        requireRoomForText(setup);
        break;
    }
    PDFRenderer::Rendered rendered = renderPDF(document, options, setup, progress);
    return {std::string(rendered.bytes.begin(), rendered.bytes.end()), std::move(rendered.plan.overflow),
        std::move(rendered.plan.sheets)};
}

// The view borrows the vector's memory and must not outlive it.
std::string_view asBytes(const std::vector<std::uint8_t>& bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

} // namespace

// Progress runs from 0 to 0.1 for building the document, to 0.6 for rendering, to 0.9 for copying
// pictures, and then to 1 for saving. Each advance is a point where a stop can end the work before
// the files are replaced.
Written write(const Project& project, const ExportOptions& options, const std::filesystem::path& file,
    const PictureLoader& loader, Instant date, const ExportProgress& progress)
{
    progress.advance(0, Phase::preparing);
    // First, so that it ends last: what the book's document and bytes held goes back with the book's.
    std::optional<PDFRenderer::BookMemory> bookMemory;
    if (options.format == ExportFormat::pdf)
        bookMemory.emplace();
    const ExportDocument document = ExportDocument::build(project, options, loader, false);
    Written written;
    written.url = file;
    written.pictures
        = options.format == ExportFormat::plainText ? 0 : static_cast<std::int64_t>(document.pictures.size());
    // Without pictures no folder is drafted, and one left by an earlier export is not touched.
    const bool withFolder = options.format == ExportFormat::markdown && written.pictures > 0;
    const std::string folderName = withFolder ? pictureFolderName(file) : std::string();

    progress.advance(0.1, options.format == ExportFormat::pdf ? Phase::layingOut : Phase::writing);
    // The links in the Markdown text and the folder created below use the same folderName, so that
    // the links resolve.
    Output output = renderDocument(document, options, pageSetup(project, options), date,
        withFolder ? std::optional<std::string_view>(folderName) : std::nullopt, progress.part(0.1, 0.6));
    written.overflow = std::move(output.overflow);
    written.sheets = std::move(output.sheets);

    std::optional<PictureFolderDraft> draft;
    if (withFolder) {
        const ExportProgress copying = progress.part(0.6, 0.9);
        draft.emplace(file.parent_path() / folderName);
        for (std::size_t index = 0; index < document.pictures.size(); ++index) {
            // The conversion to double comes before the division, which would otherwise give 0 for
            // every picture. With four pictures the third has index 2 and reports 0.5 of this
            // part, which is 0.6 + 0.3 × 0.5 = 0.75 of the whole.
            copying.advance(double(index) / double(document.pictures.size()), Phase::pictures);
            const ExportDocument::Picture& picture = document.pictures[index];
            draft->add(picture.name, asBytes(picture.bytes()));
        }
    }

    // The last moment a stop is heeded: from here on the new files replace the old. The file is
    // complete before the pictures' folder takes its place, so a file that cannot be written leaves
    // both as they were.
    progress.advance(0.9, Phase::saving);
    AtomicFile out(file, FileAccess::likeReplacedFile);
    out.write(output.bytes);
    if (draft) {
        draft->commit();
        written.pictureFolder = file.parent_path() / folderName;
    }
    out.commit();
    written.bytes = static_cast<std::int64_t>(output.bytes.size());
    // Uses report and not advance: the files are already in place, so a late stop must not make a
    // finished export look cancelled.
    progress.report(1, Phase::done);
    return written;
}

std::string render(const Project& project, const ExportOptions& options, Instant date,
    const PictureLoader& loader, std::optional<std::string_view> pictureFolder)
{
    const ExportDocument document = ExportDocument::build(project, options, loader, false);
    // The empty progress reports nowhere and never stops, so this call runs to its end. Pictures
    // of a Markdown export are only linked; putting them in the folder is left to the caller.
    return renderDocument(document, options, pageSetup(project, options), date, pictureFolder, {}).bytes;
}

PagePlan pagePlan(
    const Project& project, const ExportOptions& options, const PictureLoader& loader, const ExportProgress& progress)
{
    progress.advance(0, Phase::preparing);
    // The format is changed in a copy, so that the document is built as for a PDF even when the
    // options name another format.
    ExportOptions asPDF = options;
    asPDF.format = ExportFormat::pdf;
    const ExportDocument document = ExportDocument::build(project, asPDF, loader, false);
    const PageSetup setup = pageSetup(project, asPDF);
    requireRoomForText(setup);
    PagePlan plan = PDFRenderer::layout(document, asPDF, setup, progress.part(0.05, 0.95)).plan;
    if (asPDF.printAs == PrintAs::sheets) {
        progress.advance(0.95, Phase::imposing);
        // The plan is made from the finished layout, since the number of pages and whether any of
        // them bleeds are known only then.
        plan.sheets = sheetPlan(plan, setup, asPDF.sheets);
    }
    progress.report(1, Phase::done);
    return plan;
}

PagePlan previewPlan(
    const Project& project, const ExportOptions& options, const PictureLoader& loader, const ExportProgress& progress)
{
    return pagePlan(project, options, loader, progress);
}

PDFRenderer::Rendered renderPDF(const ExportDocument& document, const ExportOptions& options,
    const PageSetup& setup, const ExportProgress& progress)
{
    const bool onSheets = options.printAs == PrintAs::sheets;
    // When printing on sheets, drawing the book takes the first half of the progress and imposing
    // it the second; otherwise the book takes all of it.
    PDFRenderer::Rendered rendered
        = PDFRenderer::render(document, options, setup, progress.part(0, onSheets ? 0.5 : 1));
    if (!onSheets)
        return rendered;
    // Planning comes before imposing, so a book that cannot go on the sheets fails before that
    // work starts.
    SheetPlan sheets = sheetPlan(rendered.plan, setup, options.sheets);
    progress.advance(0.5, Phase::imposing);
    rendered.bytes = PDFRenderer::impose(rendered.bytes, sheets, document.title, progress.part(0.5, 1));
    // Moved only after impose has used it. The bytes and the plan are replaced together, so the
    // result describes the sheets it holds.
    rendered.plan.sheets = std::move(sheets);
    return rendered;
}

SheetPlan sheetPlan(const PagePlan& plan, const PageSetup& setup, const SheetOptions& options)
{
    // One bleeding page is enough to make the whole sheet plan allow for bleed; a plan without
    // pages counts as having none.
    const bool picturesBleed = std::any_of(
        plan.pages.begin(), plan.pages.end(), [](const PagePlan::Page& page) { return page.bleeds; });
    return SheetPlan::plan(plan.pageCount(), setup, options, picturesBleed);
}

std::string sectionMarkdown(
    const Project& project, const std::optional<std::string>& sectionID, bool includeNotes)
{
    ExportOptions options;
    options.format = ExportFormat::markdown;
    options.sectionID = sectionID;
    // A title page belongs to the whole project only, so the text of a single section starts
    // without one.
    options.titlePage = !sectionID;
    options.includeSynopses = false;
    options.includeIllustrations = true;
    options.includeNotes = includeNotes;
    try {
        return MarkdownRenderer::render(ExportDocument::build(project, options, {}, true));
    } catch (const ExportError&) {
        return "\n";
    }
}

std::int64_t pendingSuggestionCount(const Project& project, const std::optional<std::string>& sectionID)
{
    // No section ID means the whole project, whereas an ID that is not found counts as 0.
    if (!sectionID)
        return project.pendingSuggestionCount();
    const auto section = findSection(project, *sectionID);
    return section ? section->pendingSuggestionCount() : 0;
}

PageSetup pageSetup(const Project& project, const ExportOptions& options)
{
    // The project's own setup wins outright: the options' paper size and margin then have no
    // effect on the page, not even for single values.
    return project.page ? *project.page : pageSetupFromExportOptions(options);
}

} // namespace vellory::Exporter
