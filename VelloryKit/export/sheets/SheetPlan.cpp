/*
 * Works out how a book's pages go on folded sheets and describes the result in prose. Planning
 * settles the sheet size, splits the pages into signatures and gives each its first page and first
 * sheet; sides() later expands those signatures into printed sides. Counts and the summary are
 * derived from the signatures on each call, so nothing needs updating alongside them. The
 * arithmetic rests on one folded sheet carrying four pages.
 */
#include "export/sheets/SheetPlan.h"

#include "export/ExportError.h"
#include "model/records/PageSetupRules.h"
#include "model/records/TrimSizeText.h"

#include <algorithm>

namespace vellory {
namespace {

// The "s" goes on the end of the whole phrase, so its last word must take a regular plural; zero
// is plural too.
std::string counted(std::int64_t count, std::string_view noun)
{
    std::string text = std::to_string(count) + " " + std::string(noun);
    if (count != 1)
        text += "s";
    return text;
}

// Blank pages a book of `pages` would end with if every signature of `size` pages were full.
std::int64_t shortfall(std::int64_t pages, std::int64_t size)
{
    // The outer remainder turns a full size into zero: 32 pages in 16s gives 16 % 16 = 0, while 40
    // pages gives 16 - 8 = 8.
    return (size - pages % size) % size;
}

// Groups neighbouring signatures of equal size, so sizes 16, 16, 16 and 4 read "in 3 signatures of
// 16 pages and 1 of 4 pages".
std::string signatureRuns(const std::vector<SheetPlan::Signature>& signatures)
{
    std::string text = "in ";
    bool first = true;
    for (auto run = signatures.begin(); run != signatures.end();) {
        // The search starts at the run's own first signature, which never differs from itself, so
        // end lies past run and the loop always advances.
        auto end = std::find_if(
            run, signatures.end(), [&](const SheetPlan::Signature& s) { return s.pages() != run->pages(); });
        const auto length = static_cast<std::int64_t>(end - run);
        if (!first)
            text += " and ";
        text += first ? counted(length, "signature") : std::to_string(length);
        text += " of " + std::to_string(run->pages()) + " pages";
        first = false;
        run = end;
    }
    return text;
}

} // namespace

std::int64_t SheetPlan::automaticSheetsPerSignature(std::int64_t pages)
{
    // Up to 12 pages fit one signature of at most three sheets: 10 pages take (10 + 3) / 4 = 3.
    // The lower bound of 1 keeps the size usable as a divisor for zero or negative counts.
    if (pages <= 12)
        return std::max<std::int64_t>(1, (pages + 3) / 4);
    // Four sheets compete with three first, then five with the winner; "<=" gives ties to the
    // larger. For 40 pages, 16s and 12s both leave 8 blanks, so 4 wins, then 20s leave none and
    // the result is 5. For 24 pages, 12s leave none and 3 stands.
    const std::int64_t middling = shortfall(pages, 16) <= shortfall(pages, 12) ? 4 : 3;
    return shortfall(pages, 20) <= shortfall(pages, 4 * middling) ? 5 : middling;
}

std::int64_t SheetPlan::sheetCount() const
{
    std::int64_t count = 0;
    for (const Signature& signature : signatures)
        count += signature.sheets;
    return count;
}

std::int64_t SheetPlan::blankPages() const
{
    // Holds because the signatures cover the book from page 1 without gaps: 50 pages on 13 sheets
    // leave 52 - 50 = 2.
    return 4 * sheetCount() - bookPages;
}

std::string SheetPlan::summary() const
{
    std::string text = counted(bookPages, "page") + " ";
    // A booklet has a single signature, so the front one speaks for the whole; the empty check
    // covers a plan that was default-constructed.
    if (binding == BindingStyle::booklet)
        text += "as a single booklet of "
            + std::to_string(signatures.empty() ? 0 : signatures.front().pages()) + " pages";
    else
        text += signatureRuns(signatures);
    if (const std::int64_t blanks = blankPages(); blanks > 0)
        text += ", with " + counted(blanks, "blank page") + " at the end";

    const std::string sheets = counted(sheetCount(), std::string(title(sheetSize)) + " sheet");
    switch (duplex) {
    case DuplexMode::printer:
        text += ". Print " + sheets + " on both sides, flipping on the short edge.";
        break;
    case DuplexMode::printerLongEdge:
        text += ". Print " + sheets + " on both sides, flipping on the long edge.";
        break;
    case DuplexMode::frontsThenBacks:
        text += ". Print the fronts of " + sheets + ", then the backs.";
        break;
    }
    if (instructions)
        text += " The first page of the file says how; it is not part of the book.";
    return text;
}

namespace {

std::int64_t sheetsFor(std::int64_t pages)
{
    return (pages + 3) / 4;
}

SheetSize chosenSheet(const TrimSize& trim, const SheetOptions& options)
{
    const std::optional<SheetSize> sheet = options.sheetSize ? options.sheetSize : smallestHolding(trim);
    if (!sheet)
        throw ExportError::cannotImpose("No sheet size holds two " + label(trim)
            + " pages side by side. Choose a smaller page, or print as pages.");
    // Matters for a size the author picked, which may be too small. The suggestion can itself be
    // none when no sheet holds the pages, hence the general wording.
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
        if (sheets > SheetOptions::maxBookletSheets)
            throw ExportError::cannotImpose("A single booklet of " + std::to_string(pages) + " pages needs "
                + std::to_string(sheets) + " sheets, and more than "
                + std::to_string(SheetOptions::maxBookletSheets)
                + " will not fold flat. Use sewn signatures.");
        return {sheets};
    }
    const std::int64_t size = options.sheetsPerSignature
        ? SheetOptions::sheetsPerSignatureRange.clamp(*options.sheetsPerSignature)
        : SheetPlan::automaticSheetsPerSignature(pages);
    // Full signatures come first and any remainder forms the last. At 4 sheets each, 50 pages give
    // three full ones and a rest of 2, which takes one sheet, or four when padded.
    std::vector<std::int64_t> sizes(static_cast<std::size_t>(pages / (4 * size)), size);
    if (const std::int64_t rest = pages % (4 * size); rest != 0)
        sizes.push_back(options.lastSignature == LastSignature::padded ? size : sheetsFor(rest));
    return sizes;
}

std::vector<std::string> warningsFor(SheetSize sheet, const TrimSize& trim, bool picturesBleed)
{
    const Dimensions page = millimetres(trim);
    const Dimensions landscape = landscapeMM(sheet);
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
    // Must be set before the signatures are sized: at least one page guarantees at least one
    // signature.
    plan.bookPages = std::max<std::int64_t>(1, bookPages);
    plan.creepPerSheetMM = options.creep ? setup.paperThicknessMM : 0;

    std::int64_t firstPage = 1, firstSheet = 1;
    for (std::int64_t sheets : signatureSizes(plan.bookPages, options)) {
        plan.signatures.push_back(
            {static_cast<std::int64_t>(plan.signatures.size()) + 1, sheets, firstPage, firstSheet});
        firstPage += 4 * sheets;
        firstSheet += sheets;
    }
    plan.collationMarks = options.collationMarks.value_or(plan.signatures.size() >= 2);
    plan.warnings = warningsFor(plan.sheetSize, setup.trim, picturesBleed);
    return plan;
}

std::vector<SheetPlan::Side> SheetPlan::sides() const
{
    // Turns page numbers past the end of the book into none, so the padding of the last signature
    // prints as blank halves.
    const auto page = [this](std::int64_t number) {
        return number <= bookPages ? std::optional<std::int64_t>(number) : std::nullopt;
    };
    // Fronts and backs are filled in step, so equal indexes belong to the same sheet; the
    // interleaving below relies on this.
    std::vector<Side> fronts;
    std::vector<Side> backs;
    for (const Signature& signature : signatures) {
        const std::int64_t first = signature.firstPage;
        const std::int64_t pages = signature.pages();
        // Sheet k of the signature, counted from the outermost, carries its k-th pair of leaves from
        // either end: folded, the fronts' right halves and the backs' left halves read forward from
        // the first page, the rest backward from the last.
        for (std::int64_t k = 0; k < signature.sheets; ++k) {
            const std::int64_t sheet = signature.firstSheet + k;
            // The outermost sheet does not move; at 0.1 mm per sheet, the third one in moves its
            // pages 0.2 mm. The count restarts with each signature.
            const double creep = static_cast<double>(k) * creepPerSheetMM;
            const auto mark = k == 0 && collationMarks ? std::optional(signature.number) : std::nullopt;
            // The two pages of a side always add up to twice the first page plus pages - 1. For 8
            // pages starting at 1, sheet 0 has 8 and 1 in front, 2 and 7 behind; sheet 1 has 6 and
            // 3, then 4 and 5.
            fronts.push_back(
                {sheet, true, page(first - 1 + pages - 2 * k), page(first + 2 * k), creep, mark});
            backs.push_back({sheet, false, page(first + 2 * k + 1), page(first + pages - 2 * k - 2), creep,
                std::nullopt});
        }
    }
    std::vector<Side> sides;
    sides.reserve(fronts.size() + backs.size());
    // With three sheets the order is fronts 1, 2, 3, then backs 3, 2, 1. The early return also
    // keeps the loop below from reading fronts after it was moved from.
    if (duplex == DuplexMode::frontsThenBacks) {
        sides = std::move(fronts);
        sides.insert(sides.end(), backs.rbegin(), backs.rend());
        return sides;
    }
    for (std::size_t index = 0; index < fronts.size(); ++index) {
        sides.push_back(fronts[index]);
        sides.push_back(backs[index]);
    }
    return sides;
}

} // namespace vellory
