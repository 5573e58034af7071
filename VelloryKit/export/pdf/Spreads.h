#pragma once

#include "export/ExportDocument.h"
#include "export/pdf/Chunks.h"
#include "export/pdf/Look.h"
#include "export/pdf/StyledText.h"
#include "model/records/SectionLayout.h"

#include <optional>
#include <utility>
#include <vector>

namespace vellory::PDFRenderer {

// The item a spread's picture page shows: the first illustration with a picture, else the first
// illustration, else none; the other items keep their order.
std::pair<std::optional<ExportDocument::Item>, std::vector<ExportDocument::Item>> takePictureItem(
    const FixedSpread& spread);

// The text of a spread's text page, at the look's scale. Inline pictures are at most width ×
// half the height.
StyledText spreadText(const std::vector<ExportDocument::Item>& items, const Look& look,
    LayoutTextAlignment alignment, double width, double height);

// A heading on a spread's text page: separated from text before it, not kept with what follows.
StyledParagraph spreadHeadingText(std::string_view text, std::int64_t level, const Look& look,
    LayoutTextAlignment alignment, const StyledText& textSoFar);

} // namespace vellory::PDFRenderer
