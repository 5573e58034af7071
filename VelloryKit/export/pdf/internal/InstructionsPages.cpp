#include "export/pdf/internal/InstructionsPages.h"

#include "export/pdf/Instructions.h"
#include "export/pdf/StyledText.h"
#include "export/pdf/TextEngine.h"
#include "export/pdf/TextFrame.h"
#include "export/pdf/internal/CairoPDF.h"
#include "export/pdf/internal/DrawingFaces.h"
#include "export/pdf/internal/FrameDrawing.h"
#include "export/pdf/internal/TypesetText.h"

#include <cmath>
#include <string>

namespace vellory::PDFRenderer {

namespace {

constexpr double pointsPerMM = 72 / 25.4;
constexpr std::string_view family = "Helvetica";
// The strip along the bottom of the back page that holds its line.
constexpr double backLineHeight = 30;

// One paragraph's type at full size; every size shrinks in proportion when the text must fit.
struct Type {
    double size;
    bool bold;
    double before;
    double after;
};

constexpr Type titleType {16, true, 0, 4};
constexpr Type headingType {12, true, 10, 4};
constexpr Type bodyType {10.5, false, 0, 8};
constexpr Type backType {9, false, 0, 0};

double halfPoints(double size)
{
    return std::round(size * 2) / 2;
}

StyledText styled(const std::vector<std::pair<std::string, Type>>& paragraphs, double factor)
{
    StyledText text;
    for (const auto& [words, type] : paragraphs) {
        StyledParagraph paragraph;
        paragraph.runs.push_back(
            {words, {std::string(family), halfPoints(type.size * factor), type.bold, false}, {}});
        paragraph.style.before = type.before * factor;
        paragraph.style.after = type.after * factor;
        text.append(std::move(paragraph));
    }
    return text;
}

// The text set as large as it fits the box: the body size steps down by half a point at a time, the
// other sizes and the spacing following in proportion. Below one point nothing is worth trying.
TextFrame fitted(TextEngine& engine, const std::vector<std::pair<std::string, Type>>& paragraphs,
    double bodySize, double width, double height)
{
    for (double size = bodySize;; size -= 0.5) {
        auto text = engine.typeset(styled(paragraphs, size / bodySize), width);
        TextFrame frame = TextFrame::make(text, 0, height);
        if (frame.lineCount() == text->lines().size() || size - 0.5 < 1)
            return frame;
    }
}

} // namespace

Rect instructionsArea(double sheetWidth, double sheetHeight)
{
    const double side = 18 * pointsPerMM;
    const double edge = 16 * pointsPerMM;
    return {side, edge, sheetWidth - 2 * side, sheetHeight - 2 * edge};
}

std::vector<std::uint8_t> instructionsPDF(
    const SheetPlan& plan, std::string_view title, double sheetWidth, double sheetHeight)
{
    std::vector<std::pair<std::string, Type>> page;
    for (InstructionsParagraph& paragraph : instructionsParagraphs(plan, title)) {
        const Type type = paragraph.kind == InstructionsParagraph::Kind::title ? titleType
            : paragraph.kind == InstructionsParagraph::Kind::heading           ? headingType
                                                                               : bodyType;
        page.emplace_back(std::move(paragraph.text), type);
    }
    const Rect area = instructionsArea(sheetWidth, sheetHeight);
    // A font map costs more to make than the whole page to set, so each thread keeps its own.
    thread_local TextEngine engine("en");
    DrawingFaces faces;

    // cairo's y axis points down from the top of the sheet.
    return drawPDF(sheetWidth, sheetHeight, [&](cairo_surface_t*, cairo_t* cr) {
        const TextFrame front = fitted(engine, page, bodyType.size, area.width, area.height);
        cairo_set_source_rgb(cr, 0, 0, 0);
        drawFrameText(cr, faces, front, area.x, sheetHeight - area.maxY());
        cairo_show_page(cr);
        if (plan.duplex != DuplexMode::frontsThenBacks) {
            const TextFrame back = fitted(
                engine, {{instructionsBackLine(plan), backType}}, backType.size, area.width, backLineHeight);
            cairo_set_source_rgb(cr, 0.45, 0.45, 0.45);
            drawFrameText(cr, faces, back, area.x, sheetHeight - (area.y + backLineHeight));
            cairo_show_page(cr);
        }
    });
}

} // namespace vellory::PDFRenderer
