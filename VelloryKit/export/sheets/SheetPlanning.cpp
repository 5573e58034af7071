/*
 * Builds a sheet plan from a page count, a page setup and the author's options. The sheet size is
 * settled first, then the signature sizes, and a running page and sheet number turns those sizes
 * into placed signatures. Choices that cannot be printed throw before a plan is returned; a result
 * that merely needs trimming or has white edges carries a warning instead.
 */
#include "export/ExportError.h"
#include "export/sheets/SheetPlan.h"
#include "model/records/PageSetupRules.h"
#include "model/records/TrimSizeText.h"

#include <algorithm>

namespace vellory {
namespace {

std::int64_t sheetsFor(std::int64_t pages)
{
    // Rounds up to whole sheets: 5 pages need (5 + 3) / 4 = 2.
    return (pages + 3) / 4;
}

SheetSize chosenSheet(const TrimSize& trim, const SheetOptions& options)
{
    const std::optional<SheetSize> sheet = options.sheetSize ? options.sheetSize : smallestHolding(trim);
    if (!sheet)
        throw ExportError::cannotImpose("No sheet size holds two " + label(trim)
            + " pages side by side. Choose a smaller page, or print as pages.");
    if (!holdsTwo(*sheet, trim)) {
        const std::optional<SheetSize> suggestion = smallestHolding(trim);
        throw ExportError::cannotImpose("A " + std::string(title(*sheet)) + " sheet cannot hold two "
            + label(trim) + " pages side by side. Choose "
            + (suggestion ? std::string(title(*suggestion)) : "a larger sheet") + ".");
    }
    return *sheet;
}

std::vector<std::int64_t> signatureSizes(std::int64_t pages, const SheetOptions& options)
{
    if (options.binding == BindingStyle::booklet) {
        const std::int64_t sheets = sheetsFor(pages);
        // 48 pages need exactly 12 sheets and pass; 49 need 13 and throw.
        if (sheets > SheetOptions::maxBookletSheets)
            throw ExportError::cannotImpose("A single booklet of " + std::to_string(pages) + " pages needs "
                + std::to_string(sheets) + " sheets, and more than "
                + std::to_string(SheetOptions::maxBookletSheets)
                + " will not fold flat. Use sewn signatures.");
        return {sheets};
    }
    // Clamping turns a saved 0 into 1, which keeps the divisions below from dividing by zero, and
    // a saved 20 into 8.
    const std::int64_t size = options.sheetsPerSignature
        ? SheetOptions::sheetsPerSignatureRange.clamp(*options.sheetsPerSignature)
        : SheetPlan::automaticSheetsPerSignature(pages);
    std::vector<std::int64_t> sizes(static_cast<std::size_t>(pages / (4 * size)), size);
    if (const std::int64_t rest = pages % (4 * size); rest != 0)
        sizes.push_back(options.lastSignature == LastSignature::padded ? size : sheetsFor(rest));
    return sizes;
}

std::vector<std::string> warningsFor(SheetSize sheet, const TrimSize& trim, bool picturesBleed)
{
    const Dimensions page = millimetres(trim);
    const Dimensions landscape = landscapeMM(sheet);
    // Up to 1 mm of difference is ignored, so A5 on A4, with 148.5 - 148 = 0.5 mm to spare, asks
    // for no trimming. This test comes first, so the trimming advice replaces the one about
    // borders.
    if (landscape.width / 2 - page.width > 1 || landscape.height - page.height > 1)
        return {"The pages are smaller than half a " + std::string(title(sheet))
            + " sheet: once the book is bound, trim the head, the foot and the fore-edge to " + label(trim)
            + "."};
    if (picturesBleed)
        return {
            "Pictures that reach the edge of the page will have a thin white border, because home printers "
            "leave 3 to 5 mm unprinted at the edge of the sheet."};
    return {};
}

} // namespace

SheetPlan SheetPlan::plan(
    std::int64_t bookPages, const PageSetup& page, const SheetOptions& options, bool picturesBleed)
{
    const PageSetup setup = normalized(page);
    SheetPlan plan;
    plan.sheetSize = chosenSheet(setup.trim, options);
    plan.binding = options.binding;
    plan.duplex = options.duplex;
    plan.instructions = options.instructions;
    plan.bookPages = std::max<std::int64_t>(1, bookPages);
    plan.creepPerSheetMM = options.creep ? setup.paperThicknessMM : 0;

    // Both counters run on across signatures: sizes 4, 4 and 1 start at pages 1, 17 and 33 and at
    // sheets 1, 5 and 9.
    std::int64_t firstPage = 1, firstSheet = 1;
    for (std::int64_t sheets : signatureSizes(plan.bookPages, options)) {
        plan.signatures.push_back(
            {static_cast<std::int64_t>(plan.signatures.size()) + 1, sheets, firstPage, firstSheet});
        firstPage += 4 * sheets;
        firstSheet += sheets;
    }
    // Has to follow the loop, since the automatic choice depends on how many signatures there are;
    // an explicit yes or no wins even for one.
    plan.collationMarks = options.collationMarks.value_or(plan.signatures.size() >= 2);
    plan.warnings = warningsFor(plan.sheetSize, setup.trim, picturesBleed);
    return plan;
}

} // namespace vellory
