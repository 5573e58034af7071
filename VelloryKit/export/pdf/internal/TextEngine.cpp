#include "export/pdf/internal/TextEngine.h"

#include "export/pdf/internal/ParagraphSetter.h"
#include "export/pdf/internal/TypesetText.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace vellory::PDFRenderer {

namespace {

// Below this many paragraphs starting threads and their fonts costs more than it saves.
constexpr std::size_t paragraphsPerThread = 64;

struct Job {
    const StyledParagraph* paragraph;
    FontSpec fallback; // the font of the text before it, for an empty paragraph's height
    TypesetText::Paragraph* result;
};

FontSpec lastFont(const StyledParagraph& paragraph, const FontSpec& before)
{
    return paragraph.runs.empty() ? before : paragraph.runs.back().font;
}

} // namespace

TextEngine::TextEngine(std::string language, unsigned threads)
    : language_(std::move(language))
    , threads_(threads != 0 ? threads : std::clamp(std::thread::hardware_concurrency(), 1u, 4u))
{
}

TextEngine::~TextEngine() = default;

std::vector<std::shared_ptr<const TypesetText>> TextEngine::typeset(
    std::vector<StyledText> texts, double width)
{
    std::vector<std::vector<TypesetText::Paragraph>> results(texts.size());
    std::vector<Job> jobs;
    for (std::size_t t = 0; t < texts.size(); ++t) {
        results[t].resize(texts[t].paragraphs().size());
        FontSpec fallback {"Times New Roman", 12, false, false};
        for (std::size_t p = 0; p < texts[t].paragraphs().size(); ++p) {
            const StyledParagraph& paragraph = texts[t].paragraphs()[p];
            jobs.push_back({&paragraph, fallback, &results[t][p]});
            fallback = lastFont(paragraph, fallback);
        }
    }

    const auto workers = static_cast<unsigned>(
        std::min<std::size_t>(threads_, std::max<std::size_t>(1, jobs.size() / paragraphsPerThread)));
    if (!setter_)
        setter_ = std::make_unique<ParagraphSetter>(language_);
    // Paragraphs are handed out one at a time, so a thread that drew long ones does not hold up the
    // rest; the caller's thread takes its share with its own setter.
    std::atomic<std::size_t> next {0};
    const auto work = [&](ParagraphSetter& setter) {
        for (std::size_t index = next++; index < jobs.size(); index = next++)
            *jobs[index].result = setter.setParagraph(*jobs[index].paragraph, width, jobs[index].fallback);
    };
    std::vector<std::thread> pool;
    for (unsigned w = 1; w < workers; ++w) {
        pool.emplace_back([&] {
            ParagraphSetter setter(language_);
            work(setter);
        });
    }
    work(*setter_);
    for (std::thread& thread : pool)
        thread.join();

    std::vector<std::shared_ptr<const TypesetText>> typeset;
    typeset.reserve(texts.size());
    for (std::size_t t = 0; t < texts.size(); ++t)
        typeset.push_back(
            std::make_shared<const TypesetText>(std::move(texts[t]), width, std::move(results[t])));
    return typeset;
}

std::shared_ptr<const TypesetText> TextEngine::typeset(StyledText text, double width)
{
    std::vector<StyledText> one;
    one.push_back(std::move(text));
    return std::move(typeset(std::move(one), width).front());
}

} // namespace vellory::PDFRenderer
