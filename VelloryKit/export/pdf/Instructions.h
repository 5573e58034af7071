#pragma once

#include "export/sheets/SheetPlan.h"

#include <string>
#include <string_view>
#include <vector>

// The page in front of the sheets that tells the author how to print, fold and bind them, and its
// back, which says where the book's sheets start.
namespace vellory::PDFRenderer {

struct InstructionsParagraph {
    enum class Kind { title, heading, body };

    Kind kind = Kind::body;
    std::string text;

    friend bool operator==(const InstructionsParagraph&, const InstructionsParagraph&) = default;
};

// The instructions page's paragraphs for the plan of a book of this title (inline marks are
// dropped): the summary, how to print, how to fold, the paper and the plan's warnings.
std::vector<InstructionsParagraph> instructionsParagraphs(const SheetPlan& plan, std::string_view title);

// The one line on the back of the instructions page.
std::string instructionsBackLine(const SheetPlan& plan);

// "Signature 2: sheets 5–8, pages 17–32.": which sheets a signature takes and which pages it holds.
std::string signatureLine(const SheetPlan::Signature& signature, const SheetPlan& plan);

// The page of the sheets PDF where the book's sheets start: after the instructions page and, when
// the printer does both sides, its back.
std::int64_t firstSheetPage(const SheetPlan& plan);

} // namespace vellory::PDFRenderer
