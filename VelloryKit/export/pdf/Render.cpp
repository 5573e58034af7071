#include "export/pdf/PDFRenderer.h"
#include "export/pdf/internal/BookJoin.h"
#include "export/pdf/internal/LayoutState.h"
#include "export/pdf/internal/PageDrawing.h"
#include "platform/files/AtomicFile.h"

#include <thread>

namespace vellory::PDFRenderer {

namespace {

// A long book is drawn in parts of this many pages as they are laid out, and the parts are joined
// into one file (BookJoin.h). Drawing holds the process-wide fonts lock, as setting text does, so
// parts drawn on threads of their own only waited for the layout and for each other: they are drawn
// on the layout's thread. A shorter part would not be worth its own copy of the fonts.
constexpr std::size_t pagesPerPart = 48;

class PartDrawing {
public:
    PartDrawing(const Geometry& geometry, const ExportDocument& document, const ExportOptions& options,
        const ExportProgress& progress)
        : geometry_(geometry)
        , document_(document)
        , options_(options)
        , progress_(progress)
    {
    }
    PartDrawing(const PartDrawing&) = delete;
    PartDrawing& operator=(const PartDrawing&) = delete;

    void add(const LaidPage& page)
    {
        pending_.push_back(page);
        if (pending_.size() == pagesPerPart)
            drawPart();
    }

    // The parts in page order.
    std::vector<std::vector<std::uint8_t>> finish()
    {
        if (!pending_.empty())
            drawPart();
        progress_.checkCancelled();
        return std::move(parts_);
    }

private:
    void drawPart()
    {
        // A stopped export draws nothing more.
        parts_.push_back(drawPages(pending_, geometry_, document_, options_, progress_));
        pending_.clear();
    }

    const Geometry& geometry_;
    const ExportDocument& document_;
    const ExportOptions& options_;
    const ExportProgress& progress_;
    std::vector<LaidPage> pending_;
    std::vector<std::vector<std::uint8_t>> parts_;
};

} // namespace

Rendered render(
    const ExportDocument& document, const ExportOptions& options, const PageSetup& setup, const ExportProgress& progress)
{
    const Geometry geometry = Geometry::fromPageSetup(setup);
    PartDrawing drawing(geometry, document, options, progress);
    Layout laid = layOut(
        document, options, setup, [&](const LaidPage& page) { drawing.add(page); }, progress);
    std::vector<std::vector<std::uint8_t>> parts = drawing.finish();
    PagePlan plan = std::move(laid.plan);
    // The book's typeset text is let go of while the parts are joined.
    std::jthread releasing([pages = std::move(laid.pages)]() mutable { pages.clear(); });
    return {joinedBook(std::move(parts), geometry), std::move(plan)};
}

PagePlan renderToFile(const ExportDocument& document, const ExportOptions& options, const PageSetup& setup,
    const std::filesystem::path& file)
{
    Rendered rendered = render(document, options, setup);
    writeFileAtomically(
        file, std::string_view(reinterpret_cast<const char*>(rendered.bytes.data()), rendered.bytes.size()));
    return std::move(rendered.plan);
}

} // namespace vellory::PDFRenderer
