/*
 * Lays a project out as PDF pages and, for sheet printing, plans the sheets from the finished
 * pages.
 */
#include "mcp/tools/internal/BookPlan.h"

#include "export/ExportDocument.h"
#include "export/ExportPageSetup.h"
#include "export/pdf/PDFRenderer.h"

#include <algorithm>

namespace vellory {

PagePlan bookPlan(const Project& project, const ExportOptions& options, const PictureLoader& loader)
{
    ExportOptions pdf = options;
    // Set before the steps below, which all take these options, so a request for another format is
    // still planned as PDF.
    pdf.format = ExportFormat::pdf;
    const ExportDocument document = ExportDocument::build(project, pdf, loader);
    const PageSetup setup = project.page ? *project.page : pageSetupFromExportOptions(pdf);
    PagePlan plan = PDFRenderer::layout(document, pdf, setup).plan;
    if (pdf.printAs == PrintAs::sheets) {
        // One page that bleeds is enough to plan the sheets with bleed.
        const bool bleeds = std::any_of(
            plan.pages.begin(), plan.pages.end(), [](const PagePlan::Page& page) { return page.bleeds; });
        plan.sheets = SheetPlan::plan(plan.pageCount(), setup, pdf.sheets, bleeds);
    }
    return plan;
}

} // namespace vellory
