#include "export/pdf/BookMemory.h"
#include "export/pdf/PDFRenderer.h"
#include "export/pdf/TextEngine.h"
#include "export/pdf/internal/BookJobs.h"
#include "export/pdf/internal/BookJoin.h"
#include "export/pdf/internal/DrawingFaces.h"
#include "export/pdf/internal/LayoutState.h"
#include "export/pdf/internal/PageDrawing.h"
#include "platform/files/AtomicFile.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>

namespace vellory::PDFRenderer {

namespace {

// Drawing a page costs about as much as setting it, most of it in cairo's PDF writer. A long book
// is therefore drawn in parts of this many pages, each on a book thread (BookJobs.h) as soon as its
// pages are laid out, while later chapters are still being set; each part joins the book
// (BookJoin.h) as soon as it and those before it are drawn. A shorter part would not be worth its
// own PDF.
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
    // A layout that failed leaves the parts not begun undrawn.
    ~PartDrawing()
    {
        {
            const std::lock_guard lock(mutex_);
            abandoned_ = true;
        }
        close();
    }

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
        const std::lock_guard lock(mutex_);
        parts_.push_back({std::move(pages), {}, {}, false});
        // Decided under the lock that a drawer takes its last look under, so that no part is left
        // with no drawer to take it.
        if (drawers_ < threads_ && drawers_ < parts_.size() - nextPart_) {
            ++drawers_;
            jobs_.post([this] { drawParts(); });
        }
    }

    // A drawer: takes the parts in order until none is waiting, drawing them with the faces of a
    // drawer before it or its own, and joins those drawn in order. The pages' typeset text is only
    // read here, and let go of by the thread that laid it out: its fonts must not go on a thread of
    // their own while other text of their maps goes on another.
    void drawParts()
    {
        std::unique_lock lock(mutex_);
        std::unique_ptr<DrawingFaces> faces;
        while (nextPart_ < parts_.size() && !stopped()) {
            Part& part = parts_[nextPart_++];
            if (!faces && !idleFaces_.empty()) {
                faces = std::move(idleFaces_.back());
                idleFaces_.pop_back();
            }
            lock.unlock();
            try {
                if (!faces)
                    faces = std::make_unique<DrawingFaces>();
                // A stopped export draws nothing more: the parts left wait for nothing.
                part.bytes = drawPages(part.pages, geometry_, document_, options_, *faces, progress_);
            } catch (...) {
                part.failure = std::current_exception();
            }
            lock.lock();
            part.drawn = true;
            joinDrawn(lock);
        }
        if (faces)
            idleFaces_.push_back(std::move(faces));
        --drawers_;
        changed_.notify_all();
    }

    // Joins the parts drawn in order, unless another drawer is joining them (it goes on to those
    // drawn meanwhile).
    void joinDrawn(std::unique_lock<std::mutex>& lock)
    {
        while (!joining_ && !stopped() && nextJoin_ < parts_.size() && parts_[nextJoin_].drawn) {
            Part& part = parts_[nextJoin_];
            if (part.failure)
                return;
            joining_ = true;
            lock.unlock();
            std::exception_ptr failure;
            try {
                join_.add(std::move(part.bytes));
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            joining_ = false;
            joinFailure_ = failure;
            ++nextJoin_;
        }
    }

    // Whether nothing more will be drawn or joined: a part failed, or the export was stopped or
    // failed.
    bool stopped() const
    {
        return abandoned_ || joinFailure_ || (nextJoin_ < parts_.size() && parts_[nextJoin_].failure)
            || progress_.cancelled();
    }

    // Waits until every part added is drawn and joined, or nothing more will be.
    void close()
    {
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return drawers_ == 0; });
        }
        jobs_.wait();
    }

    const Geometry& geometry_;
    const ExportDocument& document_;
    const ExportOptions& options_;
    const ExportProgress& progress_;
    const std::size_t threads_;
    std::vector<LaidPage> pending_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Part> parts_; // stays where it is while drawers fill it
    std::size_t nextPart_ = 0;
    std::size_t nextJoin_ = 0;
    std::size_t drawers_ = 0;
    bool joining_ = false;
    bool abandoned_ = false;
    BookJoin join_;
    std::exception_ptr joinFailure_;
    std::vector<std::unique_ptr<DrawingFaces>> idleFaces_;
    // Last, so that its jobs end before what they use.
    BookJobs jobs_;
};

} // namespace

Rendered render(const ExportDocument& document, const ExportOptions& options, const PageSetup& setup,
    const ExportProgress& progress)
{
    const BookMemory memory;
    const Geometry geometry = Geometry::fromPageSetup(setup);
    PartDrawing drawing(geometry, document, options, progress);
    Layout laid = layOut(
        document, options, setup, [&](const LaidPage& page) { drawing.add(page); }, progress);
    drawing.finish();
    PagePlan plan = std::move(laid.plan);
    // The book's typeset text is let go of on one thread while the book is written: its fonts
    // belong to the font maps that set it, which no other thread uses any more.
    BookJobs::postLoose([pages = std::move(laid.pages)]() mutable { pages.clear(); });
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
