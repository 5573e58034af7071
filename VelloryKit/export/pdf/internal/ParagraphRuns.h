#pragma once

#include "export/pdf/Look.h"
#include "export/pdf/StyledText.h"

#include <string>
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

// The scene break's asterisks are escaped so that they print rather than open emphasis.
inline constexpr std::string_view sceneBreakText = "\\* \\* \\*";

inline std::string authorNoteText(std::string_view note)
{
    return "[Author note: " + std::string(note) + "]";
}

// A block's paragraph style in points at scale 1, as the style tables give it.
struct BlockStyle {
    TextAlignment alignment;
    double before;
    double after;
    double indent; // first-line, left and right alike
    double points;
    RunTraits traits;
};

// A block's paragraph in the look's body family: spacings and indents scaled, the size rounded to
// half points, the look's line-height multiple.
StyledParagraph blockParagraph(std::string_view markedText, const Look& look, const BlockStyle& block);

// Justified text only where the look asks for it and the author wrote no line break.
TextAlignment justifiedUnlessBroken(const Look& look, std::string_view text);

} // namespace vellory::PDFRenderer
