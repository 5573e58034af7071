#include "export/pdf/PDFRenderer.h"
#include "export/pdf/TextEngine.h"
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
// are laid out, while later chapters are still being set; each part joins the book (BookJoin.h) as
// soon as it and those before it are drawn. A shorter part would not be worth its own copy of the
// fonts.
constexpr std::size_t pagesPerPart = 48;
constexpr std::size_t lastPartPages = 16;

class PartDrawing {
public:
    PartDrawing(const Geometry& geometry, const ExportDocument& document, const ExportOptions& options,
        const ExportProgress& progress)
        : geometry_(geometry)
        , document_(document)
        , options_(options)
        , progress_(progress)
        , threads_(TextEngine::defaultThreads())
        , join_(geometry)
    {
    }
    PartDrawing(const PartDrawing&) = delete;
    PartDrawing& operator=(const PartDrawing&) = delete;
    ~PartDrawing() { close(); }

    void add(const LaidPage& page)
    {
        pending_.push_back(page);
        if (pending_.size() == pagesPerPart) {
            startPart(std::move(pending_));
            pending_.clear();
        }
    }

    // Waits until every part is drawn and joined; the pages may then go.
    void finish()
    {
        // Nothing is left to lay out: the last pages are drawn in smaller parts side by side. Parts
        // are cut by page count alone, so the book's bytes do not depend on the number of threads.
        for (std::size_t start = 0; start < pending_.size(); start += lastPartPages) {
            const auto from = pending_.begin() + static_cast<std::ptrdiff_t>(start);
            startPart(
                {from, from + static_cast<std::ptrdiff_t>(std::min(lastPartPages, pending_.size() - start))});
        }
        pending_.clear();
        close();
        progress_.checkCancelled();
        for (Part& part : parts_) {
            if (part.failure)
                std::rethrow_exception(part.failure);
            part.pages.clear();
        }
        if (joinFailure_)
            std::rethrow_exception(joinFailure_);
    }

    // The book, once finished.
    std::vector<std::uint8_t> book() { return join_.finish(); }

private:
    struct Part {
        std::vector<LaidPage> pages;
        std::vector<std::uint8_t> bytes;
        std::exception_ptr failure;
        bool drawn = false;
    };

    void startPart(std::vector<LaidPage> pages)
    {
        {
            const std::lock_guard lock(mutex_);
            parts_.push_back({std::move(pages), {}, {}, false});
        }
        changed_.notify_all();
        if (drawers_.size() < threads_ && drawers_.size() < parts_.size())
            drawers_.emplace_back([this] { drawParts(); });
        if (!joiner_.joinable())
            joiner_ = std::jthread([this] { joinParts(); });
    }

    // A drawing thread: takes the parts in order until none is left, drawing them with faces of its
    // own. The pages' typeset text is only read here, and let go of by the thread that laid it out:
    // its fonts must not go on a thread of their own while other text of their maps goes on another.
    void drawParts()
    {
        DrawingFaces faces;
        std::unique_lock lock(mutex_);
        while (true) {
            changed_.wait(lock, [&] { return nextPart_ < parts_.size() || closed_; });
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
            part.drawn = true;
            changed_.notify_all();
        }
    }

    // Joins the parts in order, each as soon as it is drawn, while later ones are drawn.
    void joinParts()
    {
        std::unique_lock lock(mutex_);
        for (std::size_t next = 0;; ++next) {
            changed_.wait(
                lock, [&] { return (next < parts_.size() && parts_[next].drawn) || stopped(next); });
            if (next == parts_.size() || parts_[next].failure || progress_.cancelled())
                return;
            Part& part = parts_[next];
            lock.unlock();
            try {
                join_.add(std::move(part.bytes));
            } catch (...) {
                joinFailure_ = std::current_exception();
                return;
            }
            lock.lock();
        }
    }

    // Whether no part will follow those added.
    bool stopped(std::size_t next) const { return closed_ && next == parts_.size(); }

    // Waits until every part added is drawn and joined.
    void close()
    {
        {
            const std::lock_guard lock(mutex_);
            closed_ = true;
        }
        changed_.notify_all();
        drawers_.clear();
        if (joiner_.joinable())
            joiner_.join();
    }

    const Geometry& geometry_;
    const ExportDocument& document_;
    const ExportOptions& options_;
    const ExportProgress& progress_;
    const unsigned threads_;
    std::vector<LaidPage> pending_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Part> parts_; // stays where it is while threads fill it
    std::size_t nextPart_ = 0;
    bool closed_ = false;
    BookJoin join_;
    std::exception_ptr joinFailure_;
    // Last, so that they end before what they use.
    std::vector<std::jthread> drawers_;
    std::jthread joiner_;
};

} // namespace

Rendered render(const ExportDocument& document, const ExportOptions& options, const PageSetup& setup,
    const ExportProgress& progress)
{
    const Geometry geometry = Geometry::fromPageSetup(setup);
    PartDrawing drawing(geometry, document, options, progress);
    Layout laid = layOut(
        document, options, setup, [&](const LaidPage& page) { drawing.add(page); }, progress);
    drawing.finish();
    PagePlan plan = std::move(laid.plan);
    // The book's typeset text is let go of while the book is written, on one thread: its fonts
    // belong to the font maps that set it, which no other thread uses any more.
    std::jthread releasing([pages = std::move(laid.pages)]() mutable { pages.clear(); });
    return {drawing.book(), std::move(plan)};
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
