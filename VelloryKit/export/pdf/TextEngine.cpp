#include "export/pdf/TextEngine.h"

#include "export/pdf/internal/BookJobs.h"
#include "export/pdf/internal/ParagraphSetter.h"
#include "export/pdf/internal/TypesetText.h"
#include "platform/tasks/Parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace vellory::PDFRenderer {

namespace {

// Below this many paragraphs per thread, starting a thread and its fonts costs more than it saves.
constexpr std::size_t paragraphsPerThread = 64;

} // namespace

struct TypesetBatch::Work {
    struct Job {
        std::size_t text;
        std::size_t paragraph;
        FontSpec fallback; // the font of the text before it, for an empty paragraph's height
    };

    std::vector<StyledText> texts;
    double width = 0;
    std::vector<std::vector<TypesetText::Paragraph>> results;
    std::vector<Job> jobs;
    // Paragraphs are handed out one at a time in book order, so the first texts are done first and
    // a thread that drew long paragraphs does not hold up the rest.
    std::atomic<std::size_t> next {0};
    std::unique_ptr<std::atomic<std::size_t>[]> unset; // paragraphs of each text not yet set
    std::mutex mutex;
    std::condition_variable textDone;

    // Sets the next paragraph; false when none is left to take.
    bool setNext(ParagraphSetter& setter)
    {
        const std::size_t index = next++;
        if (index >= jobs.size())
            return false;
        const Job& job = jobs[index];
        results[job.text][job.paragraph]
            = setter.setParagraph(texts[job.text].paragraphs()[job.paragraph], width, job.fallback);
        if (--unset[job.text] == 0) {
            const std::lock_guard lock(mutex);
            textDone.notify_all();
        }
        return true;
    }
};

TypesetBatch::TypesetBatch(std::shared_ptr<Work> work, ParagraphSetter& callerSetter)
    : work_(std::move(work))
    , callerSetter_(callerSetter)
{
}

TypesetBatch::~TypesetBatch()
{
    // A layout that ends early (a stopped export) leaves the paragraphs no one will take unset.
    work_->next = work_->jobs.size();
    if (helpers_)
        helpers_->wait();
}

std::shared_ptr<const TypesetText> TypesetBatch::take(std::size_t index)
{
    Work& work = *work_;
    while (work.unset[index] > 0) {
        if (work.setNext(callerSetter_))
            continue;
        std::unique_lock lock(work.mutex);
        work.textDone.wait(lock, [&] { return work.unset[index] == 0; });
    }
    return std::make_shared<const TypesetText>(
        std::move(work.texts[index]), work.width, std::move(work.results[index]));
}

unsigned TextEngine::defaultThreads()
{
    return std::min(BookJobs::threads(), usableCores());
}

TextEngine::TextEngine(std::string language, unsigned threads)
    : language_(std::move(language))
    , threads_(threads != 0 ? threads : defaultThreads())
{
}

TextEngine::~TextEngine() = default;

ParagraphSetter& TextEngine::callerSetter()
{
    if (!setter_)
        setter_ = std::make_unique<ParagraphSetter>(language_);
    return *setter_;
}

std::unique_ptr<TypesetBatch> TextEngine::start(std::vector<StyledText> texts, double width)
{
    auto work = std::make_shared<TypesetBatch::Work>();
    work->width = width;
    work->results.resize(texts.size());
    work->unset = std::make_unique<std::atomic<std::size_t>[]>(texts.size());
    FontSpec fallback {"Times New Roman", 12, false, false};
    for (std::size_t t = 0; t < texts.size(); ++t) {
        const auto& paragraphs = texts[t].paragraphs();
        work->results[t].resize(paragraphs.size());
        work->unset[t] = paragraphs.size();
        for (std::size_t p = 0; p < paragraphs.size(); ++p) {
            work->jobs.push_back({t, p, fallback});
            if (!paragraphs[p].runs.empty())
                fallback = paragraphs[p].runs.back().font;
        }
    }
    work->texts = std::move(texts);

    std::unique_ptr<TypesetBatch> batch(new TypesetBatch(work, callerSetter()));
    const auto workers
        = std::min<std::size_t>(threads_, std::max<std::size_t>(1, work->jobs.size() / paragraphsPerThread));
    if (workers > 1)
        batch->helpers_ = std::make_unique<BookJobs>();
    for (std::size_t w = 1; w < workers; ++w) {
        // A helper that begins when every paragraph is taken makes no fonts.
        batch->helpers_->post([work, language = language_] {
            if (work->next >= work->jobs.size())
                return;
            ParagraphSetter setter(language);
            while (work->setNext(setter)) { }
        });
    }
    return batch;
}

std::vector<std::shared_ptr<const TypesetText>> TextEngine::typeset(
    std::vector<StyledText> texts, double width)
{
    const std::size_t count = texts.size();
    const auto batch = start(std::move(texts), width);
    std::vector<std::shared_ptr<const TypesetText>> typeset;
    typeset.reserve(count);
    for (std::size_t t = 0; t < count; ++t)
        typeset.push_back(batch->take(t));
    return typeset;
}

std::shared_ptr<const TypesetText> TextEngine::typeset(StyledText text, double width)
{
    std::vector<StyledText> one;
    one.push_back(std::move(text));
    return std::move(typeset(std::move(one), width).front());
}

} // namespace vellory::PDFRenderer
