/*
 * Checks the wording of the printing and binding instructions against plans for different page
 * counts and ways of printing. Most tests take the paragraphs straight from
 * instructionsParagraphs, with no PDF involved; the last one runs impose and reads the printed
 * page, because the size of the type is settled there. The page ranges in the text follow from the
 * plan, so the expected numbers can be worked out from the sheet count.
 */
#include "export/pdf/Imposition.h"
#include "export/pdf/Instructions.h"
#include "export/pdf/PDFTestSupport.h"
#include "support/FileContents.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

using namespace vellory;
using namespace vellory::PDFRenderer;
using namespace vellory::testing;
using namespace vellory::pdftesting;

namespace {

using Kind = InstructionsParagraph::Kind;

SheetPlan planOf(std::int64_t pages, DuplexMode duplex, std::optional<std::int64_t> perSignature = 4,
    TrimSize trim = TrimSize::a5, std::optional<SheetSize> sheet = std::nullopt)
{
    PageSetup page;
    page.trim = trim;
    SheetOptions options;
    options.sheetsPerSignature = perSignature;
    options.duplex = duplex;
    options.sheetSize = sheet;
    return SheetPlan::plan(pages, page, options, false);
}

std::vector<std::string> bodies(const std::vector<InstructionsParagraph>& paragraphs)
{
    std::vector<std::string> texts;
    for (const InstructionsParagraph& paragraph : paragraphs) {
        if (paragraph.kind == Kind::body)
            texts.push_back(paragraph.text);
    }
    return texts;
}

// The piece has to lie within a single paragraph; words that run from one paragraph into the next
// are not found.
bool holds(const std::vector<std::string>& texts, std::string_view piece)
{
    return std::any_of(texts.begin(), texts.end(),
        [&](const std::string& text) { return text.find(piece) != std::string::npos; });
}

// Paragraphs are compared in order and word for word, except that the summary is taken from the
// plan itself. The 37 pages need 10 sheets, so 20 sides follow the instructions and their back:
// file pages 3 to 22.
TEST(Instructions, theWholePageForPrinterDuplex)
{
    const SheetPlan plan = planOf(37, DuplexMode::printer);
    const std::vector<InstructionsParagraph> expected {
        {Kind::title, "How to print and bind “The Long Night”"},
        {Kind::body, plan.summary()},
        {Kind::heading, "Print"},
        {Kind::body,
            "Print on A4 paper at 100% (actual size). Do not choose “Fit to page”: it shrinks "
            "every page."},
        {Kind::body,
            "Print pages 3–22 on both sides, flipping on the short edge. Pages 1 and 2 are this "
            "sheet and its blank back: leave them out, or print the whole file and set the first "
            "sheet aside. Never start at page 2: every front and back would swap."},
        {Kind::body,
            "Try one sheet first: print pages 3–4. The back should read the same way up as the "
            "front, with page 1 behind page 2. If the back is upside down, choose the other two-sided "
            "setting in the print dialog; if it has no other, export again with “long edge” in "
            "the export's two-sided printing."},
        {Kind::heading, "Fold"},
        {Kind::body,
            "Signature 1: sheets 1–4, pages 1–16. Signature 2: sheets 5–8, pages 17–32. "
            "Signature 3: sheets 9–10, pages 33–37."},
        {Kind::body,
            "Keep each signature's sheets together and in order, the first at the bottom, all with "
            "the fronts facing down. Fold the stack in half as one, matching the corners, and crease "
            "the fold. Leaf through it: the pages read in order."},
        {Kind::body,
            "Stack the folded signatures in order. The black marks on the folds step down the spine; "
            "a signature out of place breaks the line."},
        {Kind::body,
            "Paper: A4 folds best when its grain runs parallel to the short side (short grain). "
            "Against the grain, the pages cockle."},
    };
    // The title goes in with its asterisks and has to come out without them.
    EXPECT_EQ(instructionsParagraphs(plan, "The *Long* **Night**"), expected);
    EXPECT_EQ(instructionsBackLine(plan),
        "The back of the instructions, not part of the book. The book's sheets are pages 3–22: "
        "start printing at page 3.");
}

TEST(Instructions, printingSaysWhichPagesForEachWayOfPrinting)
{
    // 48 pages are three full signatures of 16, so 12 sheets and 24 sides: file pages 3 to 26.
    const SheetPlan twelveSheets = planOf(48, DuplexMode::printer);
    EXPECT_TRUE(holds(bodies(instructionsParagraphs(twelveSheets, "B")),
        "Print pages 3–26 on both sides, flipping on the short edge."));
    EXPECT_EQ(instructionsBackLine(twelveSheets),
        "The back of the instructions, not part of the book. The book's sheets are pages 3–26: "
        "start printing at page 3.");

    // The instructions have no back here, so the 12 fronts are pages 2–13 and the 12 backs 14–25.
    // The back of the first front is the last page, 25, and not 14, which is why the trial sheet
    // uses pages 2 and 25.
    const auto frontsThenBacks = bodies(instructionsParagraphs(planOf(48, DuplexMode::frontsThenBacks), "B"));
    EXPECT_TRUE(holds(frontsThenBacks,
        "Print pages 2–13 of the file: the fronts. Put the printed stack back in the paper tray and "
        "print pages 14–25: the backs. Try one sheet first: print page 2, mark its top edge, put it "
        "back in the tray and print page 25. The numbers on both sides should read the same way up; "
        "if not, turn the stack round before printing the backs."));
    EXPECT_FALSE(holds(frontsThenBacks, "flipping"));

    // The advice names the opposite setting to the one in the plan: “short edge” here, “long edge”
    // for the printer mode above.
    const auto longEdge = bodies(instructionsParagraphs(planOf(48, DuplexMode::printerLongEdge), "B"));
    EXPECT_TRUE(holds(longEdge, "flipping on the long edge."));
    EXPECT_TRUE(holds(longEdge, "export again with “short edge” in the export's"));
}

TEST(Instructions, signatureLinesMarksAndWarnings)
{
    // A one-sheet signature holds 4 pages, so 6 pages need two. The second line ends at page 6,
    // leaving out the two blank pages that fill the sheet.
    const SheetPlan plan = planOf(6, DuplexMode::printer, 1);
    EXPECT_EQ(signatureLine(plan.signatures[0], plan), "Signature 1: sheet 1, pages 1–4.");
    EXPECT_EQ(signatureLine(plan.signatures[1], plan), "Signature 2: sheet 2, pages 5–6.");

    // One signature: no marks, so no sentence about them; the paper and the trim warning follow.
    const SheetPlan onA3 = planOf(8, DuplexMode::printer, std::nullopt, TrimSize::a5, SheetSize::a3);
    ASSERT_FALSE(onA3.collationMarks);
    ASSERT_EQ(onA3.warnings.size(), 1u);
    const auto texts = bodies(instructionsParagraphs(onA3, "B"));
    EXPECT_FALSE(holds(texts, "black marks"));
    // This has to stop the test, because size() - 2 on a shorter list would wrap round to a huge
    // index.
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[texts.size() - 2].rfind("Paper: A3 folds best", 0), 0u);
    EXPECT_EQ(texts.back(), onA3.warnings.front());
}

// A long book in one-sheet signatures has a long Fold section; the type shrinks until the warning at
// the end still fits, rather than losing it.
TEST(Instructions, textThatWouldNotFitIsSetSmallerNotLost)
{
    PageSetup page;
    page.trim = TrimSize::a5;
    SheetOptions options;
    options.sheetsPerSignature = 1;
    // At 4 pages a signature, 1200 pages make 300 signatures, each named in the Fold section.
    const SheetPlan plan = SheetPlan::plan(1200, page, options, true);
    ASSERT_EQ(plan.warnings.size(), 1u);
    TemporaryFolder folder;
    // A book without pages will do: only the instructions are read.
    QPDF empty;
    empty.emptyPDF();
    QPDFWriter writer(empty);
    writer.setOutputMemory();
    writer.write();
    // impose gets a view of this buffer and not a copy, so the pointer must stay alive through the
    // call.
    const auto book = writer.getBufferSharedPointer();
    const auto sheets = impose({book->getBuffer(), book->getSize()}, plan, "A Very Long Book");
    writeFile(
        folder / "sheets.pdf", std::string_view(reinterpret_cast<const char*>(sheets.data()), sheets.size()));
    std::string text
        = commandOutput({"pdftotext", "-raw", "-f", "1", "-l", "1", (folder / "sheets.pdf").string(), "-"});
    // pdftotext breaks its lines where the page does, and where that is depends on the type size.
    // With spaces instead, a phrase is found even if it runs over a line end.
    std::replace(text.begin(), text.end(), '\n', ' ');
    // The last signature and the closing words of the warning must both be on page 1; text cut off
    // or carried to another page would fail here.
    EXPECT_NE(text.find("Signature 300: sheet 300"), std::string::npos);
    EXPECT_NE(text.find("leave 3 to 5 mm unprinted at the edge of the sheet."), std::string::npos) << text;
}

} // namespace
