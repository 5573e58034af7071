/*
 * Words the printed directions for a sheets file from its SheetPlan: a list of typed paragraphs
 * for the instructions page and one line for its back. The print ranges and the back line count
 * pages of the finished PDF, starting at firstSheetPage, while signature lines and the two-sided
 * trial name pages of the book. That start must match the number of instructions pages placed
 * ahead of the sheets, or each printed range is off by a page.
 */
#include "export/pdf/Instructions.h"

#include "export/InlineRun.h"

#include <algorithm>

namespace vellory::PDFRenderer {

namespace {

std::string number(std::int64_t value)
{
    return std::to_string(value);
}

// "3–26", with an en dash.
std::string range(std::int64_t first, std::int64_t last)
{
    return number(first) + "–" + number(last);
}

// Each sheet has two sides, so a plan of o sheets fills 2 × o pages of the file from page s on.
std::vector<std::string> printing(const SheetPlan& plan)
{
    const std::int64_t s = firstSheetPage(plan);
    const std::int64_t o = plan.sheetCount();
    if (plan.duplex == DuplexMode::frontsThenBacks) {
        // With 3 sheets and s = 2, the fronts are pages 2–4 and the backs 5–7. The trial pairs
        // page 2 with page 7, so the wording relies on the backs running from the last sheet to
        // the first.
        return {"Print pages " + range(s, s + o - 1) + " of the file: the fronts. "
            + "Put the printed stack back in the paper tray and print pages " + range(s + o, s + 2 * o - 1)
            + ": the backs. Try one sheet first: print page " + number(s)
            + ", mark its top edge, put it back in the tray and print page " + number(s + 2 * o - 1)
            + ". The numbers on both sides should read the same way up; "
            + "if not, turn the stack round before printing the backs."};
    }
    const bool shortEdge = plan.duplex == DuplexMode::printer;
    const std::vector<SheetPlan::Side> sides = plan.sides();
    // The book pages the author should find on the two sides of the first sheet. A blank half or
    // an absent side has no number to quote, and 1 and 2 stand in.
    const std::int64_t x = sides.size() > 0 && sides[0].right ? *sides[0].right : 1;
    const std::int64_t y = sides.size() > 1 && sides[1].left ? *sides[1].left : 2;
    const std::string edge = shortEdge ? "short" : "long";
    const std::string other = shortEdge ? "“long edge” in the export" : "“short edge” in the export";
    return {
        "Print pages " + range(s, s + 2 * o - 1) + " on both sides, flipping on the " + edge + " edge. "
            + "Pages 1 and 2 are this sheet and its blank back: leave them out, "
            + "or print the whole file and set the first sheet aside. "
            + "Never start at page 2: every front and back would swap.",
        "Try one sheet first: print pages " + range(s, s + 1) + ". "
            + "The back should read the same way up as the front, with page " + number(x) + " behind page "
            + number(y) + ". If the back is upside down, choose the other two-sided setting in the print "
            + "dialog; if it has no other, export again with " + other + "'s two-sided printing.",
    };
}

} // namespace

// Printing fronts then backs puts one page ahead of the sheets, so they start at 2. The two-sided
// modes also need the blank back, which keeps each front on an odd page: 3, 5, 7.
std::int64_t firstSheetPage(const SheetPlan& plan)
{
    return plan.duplex == DuplexMode::frontsThenBacks ? 2 : 3;
}

std::string signatureLine(const SheetPlan::Signature& signature, const SheetPlan& plan)
{
    const std::string sheets = signature.sheets == 1
        ? "sheet " + number(signature.firstSheet)
        : "sheets " + range(signature.firstSheet, signature.firstSheet + signature.sheets - 1);
    // Blank pages that fill up the last signature are not named: one holding pages 17–32 of a
    // 30-page book reads "pages 17–30".
    const std::int64_t last = std::min(plan.bookPages, signature.lastPage());
    return "Signature " + number(signature.number) + ": " + sheets + ", pages "
        + range(signature.firstPage, last) + ".";
}

std::vector<InstructionsParagraph> instructionsParagraphs(const SheetPlan& plan, std::string_view title)
{
    using Kind = InstructionsParagraph::Kind;
    // Qualified because the parameter `title` hides the function that names a sheet size.
    const std::string sheet(vellory::title(plan.sheetSize));
    std::vector<InstructionsParagraph> paragraphs {
        {Kind::title, "How to print and bind “" + InlineRun::plainText(title) + "”"},
        {Kind::body, plan.summary()},
        {Kind::heading, "Print"},
        {Kind::body,
            "Print on " + sheet
                + " paper at 100% (actual size). Do not choose “Fit to page”: it shrinks every page."},
    };
    for (std::string& paragraph : printing(plan))
        paragraphs.push_back({Kind::body, std::move(paragraph)});

    paragraphs.push_back({Kind::heading, "Fold"});
    std::string lines;
    // All signatures share one paragraph, separated by single spaces.
    for (const SheetPlan::Signature& signature : plan.signatures)
        lines += (lines.empty() ? "" : " ") + signatureLine(signature, plan);
    paragraphs.push_back({Kind::body, std::move(lines)});
    paragraphs.push_back({Kind::body,
        "Keep each signature's sheets together and in order, the first at the bottom, "
        "all with the fronts facing down. Fold the stack in half as one, matching the corners, "
        "and crease the fold. Leaf through it: the pages read in order."});
    if (plan.collationMarks) {
        paragraphs.push_back({Kind::body,
            "Stack the folded signatures in order. The black marks on the folds step down the spine; "
            "a signature out of place breaks the line."});
    }
    paragraphs.push_back({Kind::body,
        "Paper: " + sheet + " folds best when its grain runs parallel to the short side (short grain). "
            + "Against the grain, the pages cockle."});
    for (const std::string& warning : plan.warnings)
        paragraphs.push_back({Kind::body, warning});
    return paragraphs;
}

std::string instructionsBackLine(const SheetPlan& plan)
{
    // For 3 sheets printed on both sides this gives pages 3–8, starting at page 3, the same range
    // that printing() quotes.
    const std::int64_t s = firstSheetPage(plan);
    return "The back of the instructions, not part of the book. The book's sheets are pages "
        + range(s, s + 2 * plan.sheetCount() - 1) + ": start printing at page " + number(s) + ".";
}

} // namespace vellory::PDFRenderer
