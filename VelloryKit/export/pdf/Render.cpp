#include "export/pdf/PDFRenderer.h"
#include "export/pdf/internal/BookJoin.h"
#include "export/pdf/internal/DrawingFaces.h"
#include "export/pdf/internal/LayoutState.h"
#include "export/pdf/internal/PageDrawing.h"
#include "platform/files/AtomicFile.h"
#include "platform/tasks/Parallel.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace vellory::PDFRenderer {

namespace {

// Drawing a page costs about as much as setting it, most of it in cairo's PDF writer. A long book
// is therefore drawn in parts of this many pages, each on a thread of its own as soon as its pages
// are laid out, while later chapters are still being set; the parts are joined into one file
// (BookJoin.h). A shorter part would not be worth its own copy of the fonts.
constexpr std::size_t pagesPerPart = 48;

class PartDrawing {
public:
    PartDrawing(const Geometry& geometry, const ExportDocument& document, const ExportOptions& options,
        const ExportProgress& progress)
        : geometry_(geometry)
        , document_(document)
        , options_(options)
        , progress_(progress)
        , threads_(std::min(4u, usableCores()))
    {
    }
    PartDrawing(const PartDrawing&) = delete;
    PartDrawing& operator=(const PartDrawing&) = delete;
    ~PartDrawing() { close(); }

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
        close();
        progress_.checkCancelled();
        std::vector<std::vector<std::uint8_t>> parts;
        for (Part& part : parts_) {
            if (part.failure)
                std::rethrow_exception(part.failure);
            parts.push_back(std::move(part.bytes));
            part.pages.clear();
        }
        return parts;
    }

private:
    struct Part {
        std::vector<LaidPage> pages;
        std::vector<std::uint8_t> bytes;
        std::exception_ptr failure;
    };

    void startPart()
    {
        {
            const std::lock_guard lock(mutex_);
            parts_.push_back({std::move(pending_), {}, {}});
        }
        pending_.clear();
        partAdded_.notify_one();
        if (drawers_.size() < threads_ && drawers_.size() < parts_.size())
            drawers_.emplace_back([this] { drawParts(); });
    }

    // A drawing thread: takes the parts in order until none is left, drawing them with faces of its
    // own. The pages' typeset text is only read here, and let go of by the thread that laid it out:
    // its fonts must not go on a thread of their own while other text of their maps goes on another.
    void drawParts()
    {
        DrawingFaces faces;
        std::unique_lock lock(mutex_);
        while (true) {
            partAdded_.wait(lock, [&] { return nextPart_ < parts_.size() || closed_; });
            if (nextPart_ == parts_.size())
                return;
            Part& part = parts_[nextPart_++];
            lock.unlock();
            try {
                // A stopped export draws nothing more: the parts left wait for nothing.
                part.bytes = drawPages(part.pages, geometry_, document_, options_, faces, progress_);
            } catch (...) {
                part.failure = std::current_exception();
            }
            lock.lock();
        }
    }

    // Waits until every part added is drawn.
    void close()
    {
        {
            const std::lock_guard lock(mutex_);
            closed_ = true;
        }
        partAdded_.notify_all();
        drawers_.clear();
    }

    const Geometry& geometry_;
    const ExportDocument& document_;
    const ExportOptions& options_;
    const ExportProgress& progress_;
    const unsigned threads_;
    std::vector<LaidPage> pending_;
    std::mutex mutex_;
    std::condition_variable partAdded_;
    std::deque<Part> parts_; // stays where it is while threads fill it
    std::size_t nextPart_ = 0;
    bool closed_ = false;
    std::vector<std::jthread> drawers_; // last, so that they end before what they use
};

} // namespace

Rendered render(const ExportDocument& document, const ExportOptions& options, const PageSetup& setup,
    const ExportProgress& progress)
{
    const Geometry geometry = Geometry::fromPageSetup(setup);
    PartDrawing drawing(geometry, document, options, progress);
    Layout laid = layOut(
        document, options, setup, [&](const LaidPage& page) { drawing.add(page); }, progress);
    std::vector<std::vector<std::uint8_t>> parts = drawing.finish();
    PagePlan plan = std::move(laid.plan);
    // The book's typeset text is let go of while the parts are joined, on one thread: its fonts
    // belong to the font maps that set it, which no other thread uses any more.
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
