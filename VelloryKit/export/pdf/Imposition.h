#pragma once

#include "export/ExportProgress.h"
#include "export/sheets/SheetPlan.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace vellory::PDFRenderer {

// The phase an imposition reports.
inline constexpr std::string_view imposing = "Imposing";

// The sheets PDF: the instructions pages when the plan asks for them, then one landscape page per
// side of every sheet in print order, the two book pages either side of the fold, moved toward it
// on inner sheets, turned over on the backs of long-edge printing, with the collation marks. Book
// pages are placed as vector drawings by their trim box, each stored once however many sides show
// it, so the file is about the size of the book. The book PDF is the one rendered for the plan (its
// page n is book page n); a page it lacks leaves its half blank. The title is the export document's.
// Throws ExportError::failed(pdf) when the book is not a PDF, or ExportError::cancelled.
std::vector<std::uint8_t> impose(std::span<const std::uint8_t> bookPDF, const SheetPlan& plan,
    std::string_view title, const ExportProgress& progress = {});

} // namespace vellory::PDFRenderer
