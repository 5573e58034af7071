#pragma once

#include "export/pdf/Geometry.h"
#include "export/sheets/SheetPlan.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace vellory::PDFRenderer {

// How far the instructions stay from the edges of the sheet, in points: 18 mm at the sides, 16 mm at
// the top and bottom, clear of what home printers cannot reach.
Rect instructionsArea(double sheetWidth, double sheetHeight);

// A PDF of the instructions page and, when the printer does both sides, its back, on sheets of the
// given size in points. Text that would not fit the page is set smaller, half a point at a time,
// rather than lost. Throws ExportError::failed(pdf) when the PDF cannot be made.
std::vector<std::uint8_t> instructionsPDF(
    const SheetPlan& plan, std::string_view title, double sheetWidth, double sheetHeight);

} // namespace vellory::PDFRenderer
