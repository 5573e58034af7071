#pragma once

#include "book/ExportSheetState.h"
#include "export/sheets/PagePlan.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vellory::app {

// What the sheet shows after a plan run: the preview, and what automatic collation marks come to
// (none: leave it as it was).
struct SheetPlanOutcome {
    std::optional<ExportSheetState::SheetPlanText> text;
    std::optional<bool> marksByDefault;
};

// A finished plan: its sheet plan's summary with its warnings and a sentence on cut text as notes,
// and marks by default exactly when there are two signatures or more. No preview without sheets.
SheetPlanOutcome sheetPlanOutcome(const PagePlan& plan);
// A failed plan: the message alone, the marks left as they were.
SheetPlanOutcome sheetPlanFailure(const std::string& message);

// "2 sections have text too long for its page, which will be cut."
QString overflowWarning(std::size_t sections);

// The report after an export that cut text: each section by its title in the project, or "A
// section" when it has gone, with the lines that did not fit.
QString overflowReport(const Project& project, const std::vector<PagePlan::Overflow>& overflow);

} // namespace vellory::app
