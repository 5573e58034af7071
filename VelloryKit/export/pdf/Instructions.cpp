#include "export/pdf/Instructions.h"

#include "export/InlineRun.h"

#include <algorithm>

namespace vellory::PDFRenderer {

namespace {

constexpr std::string_view dash = "\xE2\x80\x93"; // en dash

std::string range(std::int64_t first, std::int64_t last)
{
    return std::to_string(first) + std::string(dash) + std::to_string(last);
}

std::vector<std::string> printing(const SheetPlan& plan)
{
    const std::int64_t s = firstSheetPage(plan);
    const std::int64_t o = plan.sheetCount();
    if (plan.duplex == DuplexMode::frontsThenBacks) {
        return {"Print pages " + range(s, s + o - 1) + " of the file: the fronts. Put the printed stack back in "
            "the paper tray and print pages " + range(s + o, s + 2 * o - 1) + ": the backs. Try one sheet "
            "first: print page " + std::to_string(s) + ", mark its top edge, put it back in the tray and print "
            "page " + std::to_string(s + 2 * o - 1) + ". The numbers on both sides should read the same way "
            "up; if not, turn the stack round before printing the backs."};
    }
    const bool shortEdge = plan.duplex == DuplexMode::printer;
    const std::vector<SheetPlan::Side> sides = plan.sides();
    const std::int64_t x = sides.size() > 0 && sides[0].right ? *sides[0].right : 1;
    const std::int64_t y = sides.size() > 1 && sides[1].left ? *sides[1].left : 2;
    return {
        "Print pages " + range(s, s + 2 * o - 1) + " on both sides, flipping on the "
            + (shortEdge ? "short" : "long") + " edge. Pages 1 and 2 are this sheet and its blank back: leave "
            "them out, or print the whole file and set the first sheet aside. Never start at page 2: every "
            "front and back would swap.",
        "Try one sheet first: print pages " + range(s, s + 1) + ". The back should read the same way up as "
            "the front, with page " + std::to_string(x) + " behind page " + std::to_string(y) + ". If the "
            "back is upside down, choose the other two-sided setting in the print dialog; if it has no other, "
            "export again with " + (shortEdge ? "\xE2\x80\x9Clong edge\xE2\x80\x9D" : "\xE2\x80\x9Cshort edge\xE2\x80\x9D")
            + " in the export's two-sided printing.",
    };
}

} // namespace

std::int64_t firstSheetPage(const SheetPlan& plan)
{
    return plan.duplex == DuplexMode::frontsThenBacks ? 2 : 3;
}

std::string signatureLine(const SheetPlan::Signature& signature, const SheetPlan& plan)
{
    std::string line = "Signature " + std::to_string(signature.number) + ": ";
    if (signature.sheets == 1)
        line += "sheet " + std::to_string(signature.firstSheet);
    else
        line += "sheets " + range(signature.firstSheet, signature.firstSheet + signature.sheets - 1);
    return line + ", pages " + range(signature.firstPage, std::min(plan.bookPages, signature.lastPage())) + ".";
}

std::vector<InstructionsParagraph> instructionsParagraphs(const SheetPlan& plan, std::string_view title)
{
    using Kind = InstructionsParagraph::Kind;
    const std::string sheet(vellory::title(plan.sheetSize));
    std::vector<InstructionsParagraph> paragraphs {
        {Kind::title, "How to print and bind \xE2\x80\x9C" + InlineRun::plainText(title) + "\xE2\x80\x9D"},
        {Kind::body, plan.summary()},
        {Kind::heading, "Print"},
        {Kind::body, "Print on " + sheet + " paper at 100% (actual size). Do not choose \xE2\x80\x9C" "Fit to "
            "page\xE2\x80\x9D: it shrinks every page."},
    };
    for (std::string& paragraph : printing(plan))
        paragraphs.push_back({Kind::body, std::move(paragraph)});
    paragraphs.push_back({Kind::heading, "Fold"});
    std::string lines;
    for (const SheetPlan::Signature& signature : plan.signatures)
        lines += (lines.empty() ? "" : " ") + signatureLine(signature, plan);
    paragraphs.push_back({Kind::body, std::move(lines)});
    paragraphs.push_back({Kind::body, "Keep each signature's sheets together and in order, the first at the "
        "bottom, all with the fronts facing down. Fold the stack in half as one, matching the corners, and "
        "crease the fold. Leaf through it: the pages read in order."});
    if (plan.collationMarks) {
        paragraphs.push_back({Kind::body, "Stack the folded signatures in order. The black marks on the folds "
            "step down the spine; a signature out of place breaks the line."});
    }
    paragraphs.push_back({Kind::body, "Paper: " + sheet + " folds best when its grain runs parallel to the "
        "short side (short grain). Against the grain, the pages cockle."});
    for (const std::string& warning : plan.warnings)
        paragraphs.push_back({Kind::body, warning});
    return paragraphs;
}

std::string instructionsBackLine(const SheetPlan& plan)
{
    const std::int64_t s = firstSheetPage(plan);
    return "The back of the instructions, not part of the book. The book's sheets are pages "
        + range(s, s + 2 * plan.sheetCount() - 1) + ": start printing at page " + std::to_string(s) + ".";
}

} // namespace vellory::PDFRenderer
