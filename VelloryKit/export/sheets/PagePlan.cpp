/*
 * Answers questions about a finished page plan without changing it: where a section begins, and
 * how the whole reads in one line.
 */
#include "export/sheets/PagePlan.h"

#include "model/records/NumberText.h"
#include "model/records/TrimSizeText.h"

#include <algorithm>

namespace vellory {

std::optional<std::int64_t> PagePlan::firstPage(std::string_view sectionID) const
{
    // Pages are scanned in stored order, so a section listed in the starts of several pages yields
    // the earliest stored one.
    for (const Page& candidate : pages) {
        if (std::find(candidate.starts.begin(), candidate.starts.end(), sectionID) != candidate.starts.end())
            return candidate.number;
    }
    return std::nullopt;
}

std::string PagePlan::summary() const
{
    std::string text = std::to_string(pageCount()) + " " + label(page.trim) + " page";
    if (pageCount() != 1)
        text += "s";
    if (page.facingPages)
        text += ", facing";
    if (page.bleedMM > 0)
        text += ", " + formatNumber(roundToOneDecimal(page.bleedMM)) + " mm bleed";
    // Pages blank because they had nothing to print are left out, so this count can be lower than
    // the size of blanks.
    const auto blankCount = std::count_if(blanks.begin(), blanks.end(),
        [](const Blank& blank) { return blank.reason != Blank::Reason::nothingToPrint; });
    if (blankCount > 0)
        text += ", " + std::to_string(blankCount) + " blank";
    if (!overflow.empty())
        text += ", " + std::to_string(overflow.size()) + " with text that does not fit";
    return text + ".";
}

} // namespace vellory
