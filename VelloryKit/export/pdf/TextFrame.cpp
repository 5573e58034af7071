/*
 * Cuts typeset text into frames. make() stacks whole lines from a start byte until the height or
 * the limit stops it, and keeps the first line's index and one baseline per line. The byte range,
 * section, last descent and pictures are worked out from those and the shared text when asked for,
 * so a frame needs its text set before these are called.
 */
#include "export/pdf/TextFrame.h"

#include "export/pdf/internal/PangoUnits.h"
#include "export/pdf/internal/TypesetText.h"

#include <algorithm>
#include <cmath>

namespace vellory::PDFRenderer {

namespace {

// Lengths are sums of doubles; a line that fits exactly must not be lost to rounding.
constexpr double tolerance = 1e-6;

// How far into the line the glyphs of the paragraph's byte `offset` begin. Read from the glyph
// widths alone, so it asks nothing of the fonts.
double advanceBefore(const TypesetLine& line, std::size_t offset)
{
    int advance = 0;
    for (const SetRun& run : line.runs()) {
        // Matches only a run that begins exactly at the offset; without one the sum is the whole
        // line's advance.
        if (run.offset == offset)
            break;
        for (const SetGlyph& glyph : line.set->glyphs(run))
            advance += glyph.width;
    }
    return pangoPoints(advance);
}

} // namespace

TextFrame TextFrame::make(
    std::shared_ptr<const TypesetText> text, std::size_t start, double height, Fill fill, std::size_t limit)
{
    TextFrame frame;
    frame.width = text->width();
    frame.height = height;
    const auto& lines = text->lines();
    // A start at or past the end gives an index past the last line, so the loop never runs and the
    // frame is empty.
    frame.firstLine = start >= text->length() ? lines.size() : text->lineAt(start);
    double bottom = 0;
    for (std::size_t index = frame.firstLine; index < lines.size() && lines[index].start < limit; ++index) {
        const double gap = index == frame.firstLine ? 0 : text->spacingAbove(index);
        if (bottom + gap + lines[index].height > height + tolerance) {
            // Only the first line may overflow, and only with atLeastOneLine; otherwise a caller
            // moving on from end() would stay at the same byte.
            if (index > frame.firstLine || fill == Fill::fitting)
                break;
            frame.overfull = true;
        }
        bottom += gap + lines[index].height;
        frame.baselines.push_back(bottom - lines[index].descent);
    }
    // Moved last, because the loop reads the lines through this pointer.
    frame.text = std::move(text);
    return frame;
}

std::size_t TextFrame::start() const
{
    const auto& lines = text->lines();
    return firstLine < lines.size() ? lines[firstLine].start : text->length();
}

std::size_t TextFrame::end() const
{
    // Without lines the end equals the start, so the range is empty.
    if (baselines.empty())
        return start();
    return text->lines()[firstLine + baselines.size() - 1].end;
}

std::optional<std::string> TextFrame::sectionID() const
{
    const auto& lines = text->lines();
    if (firstLine >= lines.size())
        return std::nullopt;
    return text->paragraphOf(lines[firstLine]).sectionID;
}

double TextFrame::lastDescent() const
{
    return baselines.empty() ? 0 : text->lines()[firstLine + baselines.size() - 1].descent;
}

std::vector<FramePicture> TextFrame::pictures() const
{
    std::vector<FramePicture> pictures;
    const auto& lines = text->lines();
    for (std::size_t index = 0; index < lineCount(); ++index) {
        const TypesetLine& line = lines[firstLine + index];
        const std::size_t paragraphStart = text->paragraphStart(line.paragraph);
        std::size_t runStart = paragraphStart;
        for (const StyledRun& run : text->paragraphOf(line).runs) {
            // The paragraph's runs are walked again for each of its lines; this test keeps a
            // picture to the one line that holds its byte. runStart counts from the text's start,
            // advanceBefore from the paragraph's.
            if (run.picture && runStart >= line.start && runStart < line.end)
                pictures.push_back(
                    {run.picture, line.x + advanceBefore(line, runStart - paragraphStart), baselines[index]});
            runStart += run.text.size();
        }
    }
    return pictures;
}

double usedHeight(const TextFrame& frame, double boxHeight)
{
    if (frame.baselines.empty())
        return 0;
    // The tolerance keeps rounding noise from costing a point: 24.0000001 gives 24, not 25. The
    // cap matters for an overfull frame.
    return std::min(boxHeight, std::ceil(frame.baselines.back() + frame.lastDescent() - tolerance));
}

} // namespace vellory::PDFRenderer
