#include "export/pdf/PDFRenderer.h"
#include "export/pdf/internal/BookJoin.h"
#include "export/pdf/internal/LayoutState.h"
#include "export/pdf/internal/PageDrawing.h"
#include "platform/files/AtomicFile.h"
#include "platform/tasks/Parallel.h"

#include <deque>
#include <exception>
#include <thread>

namespace vellory::PDFRenderer {

namespace {

// Drawing a page costs about as much as setting it, most of it in cairo's PDF writer. A long book
// is therefore drawn in parts, each on a thread of its own as soon as its pages are laid out, while
// later chapters are still being set; a shorter part would not be worth its own copy of the fonts.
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
            startPart();
    }

    // The parts in page order, once all are drawn.
    std::vector<std::vector<std::uint8_t>> finish()
    {
        if (!pending_.empty())
            startPart();
        drawing_.join();
        progress_.checkCancelled();
        std::vector<std::vector<std::uint8_t>> parts;
        for (Part& part : parts_) {
            if (part.failure)
                std::rethrow_exception(part.failure);
            parts.push_back(std::move(part.bytes));
        }
        return parts;
    }

private:
    struct Part {
        std::vector<std::uint8_t> bytes;
        std::exception_ptr failure;
    };

    void startPart()
    {
        Part& part = parts_.emplace_back();
        drawing_.start([this, &part, pages = std::move(pending_)] {
            // The typeset text is only read here; the drawing holds the fonts lock while it uses cairo.
            try {
                // A stopped export draws nothing more: the parts started wait for nothing.
                part.bytes = drawPages(pages, geometry_, document_, options_, progress_);
            } catch (...) {
                part.failure = std::current_exception();
            }
        });
        pending_.clear();
    }

    const Geometry& geometry_;
    const ExportDocument& document_;
    const ExportOptions& options_;
    const ExportProgress& progress_;
    std::vector<LaidPage> pending_;
    // Declared before the threads that fill it, so that it outlives them.
    std::deque<Part> parts_; // stays where it is while threads fill it
    // Parts drawn at once: as many as the machine has cores for, up to four.
    HelperThreads drawing_ {usefulThreads(4)};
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
