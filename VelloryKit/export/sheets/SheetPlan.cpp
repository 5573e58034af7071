#include "export/sheets/SheetPlan.h"

#include <algorithm>

namespace vellory {
namespace {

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
    return (size - pages % size) % size;
}

std::string signatureRuns(const std::vector<SheetPlan::Signature>& signatures)
{
    std::string text = "in ";
    bool first = true;
    for (auto run = signatures.begin(); run != signatures.end();) {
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
    if (pages <= 12)
        return std::max<std::int64_t>(1, (pages + 3) / 4);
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
    return 4 * sheetCount() - bookPages;
}

std::string SheetPlan::summary() const
{
    std::string text = counted(bookPages, "page") + " ";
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

} // namespace vellory
