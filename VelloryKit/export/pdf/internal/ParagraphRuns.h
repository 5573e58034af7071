#pragma once

#include "export/pdf/Look.h"
#include "export/pdf/StyledText.h"

#include <string_view>
#include <vector>

namespace vellory::PDFRenderer {

// Which bold and italic a run of marked-up text is set in.
enum class RunTraits {
    own, // the run's own marks
    italicInverted, // set in italic, with italic marks turned upright
    plain, // neither
};

// The runs of a marked-up text in one family and size (already rounded by the look), line feeds
// turned into line separators so that they break the line but not the paragraph.
std::vector<StyledRun> paragraphRuns(
    std::string_view markedText, const Look& look, std::string_view family, double size, RunTraits traits);

// Justified text only where the look asks for it and the author wrote no line break.
TextAlignment justifiedUnlessBroken(const Look& look, std::string_view text);

} // namespace vellory::PDFRenderer
