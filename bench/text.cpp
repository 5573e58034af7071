// Text helpers on the hot paths: word counts of a whole 150,000-word project (recounted per block) and
// UTF-16 offset conversion on a long paragraph (every split, join and mention range).

#include "platform/text/Text.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Deterministic prose: sentences of 6 to 21 words, paragraphs of about 100 words, a few accented
// words, curly quotes, dashes and numbers, as in a novel.
std::vector<std::string> generateParagraphs(std::int64_t totalWords)
{
    // The accented letters and curly marks take two or three bytes in UTF-8 but one UTF-16 unit
    // each, so byte and UTF-16 offsets drift apart along the text.
    static constexpr std::array<const char*, 32> vocabulary {"the", "morning", "light", "fell", "across",
        "harbour", "where", "she", "waited", "for", "a", "letter", "that", "never", "came", "and", "café",
        "naïve", "déjà", "vu", "don’t", "it's", "1,200", "rooms", "whispered", "old", "captain", "Jean-Luc",
        "of", "river", "Zoë", "through"};
    std::uint64_t state = 0x2545F4914F6CDD1DULL;
    // A linear congruential generator whose unsigned arithmetic wraps modulo 2^64. The low bits of
    // such a generator repeat quickly, so the shift keeps the upper 31. A bound of zero would
    // divide by zero.
    auto next = [&state](std::uint64_t below) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return (state >> 33) % below;
    };
    std::vector<std::string> paragraphs;
    std::int64_t words = 0;
    while (words < totalWords) {
        std::string paragraph;
        // The word total is checked only between sentences, so the text may run past it: a 21-word
        // sentence begun one word short ends 20 over.
        for (int sentence = 0; sentence < 6 && words < totalWords; ++sentence) {
            const auto length = 6 + next(16);
            paragraph += next(5) == 0 ? "“" : "";
            for (std::uint64_t w = 0; w < length; ++w) {
                paragraph += vocabulary[next(vocabulary.size())];
                // The last word gets no separator because the sentence ending follows it.
                // Otherwise one gap in nine is a comma, and one in thirty of the rest a dash. The
                // second draw happens only when the first fails, so reordering these changes all
                // the text after it.
                paragraph += w + 1 == length ? "" : next(9) == 0 ? ", " : next(30) == 0 ? " — " : " ";
                ++words;
            }
            paragraph += next(4) == 0 ? "!” " : ". ";
        }
        paragraphs.push_back(std::move(paragraph));
    }
    return paragraphs;
}

const std::vector<std::string>& project()
{
    static const auto paragraphs = generateParagraphs(150'000);
    return paragraphs;
}

const std::string& longParagraph()
{
    static const std::string paragraph = [] {
        std::string all;
        // Each paragraph already ends in a space, so they join without a separator.
        for (const auto& p : generateParagraphs(1'000))
            all += p;
        return all;
    }();
    return paragraph;
}

void countWordsOfEveryBlock(benchmark::State& state)
{
    std::int64_t words = 0;
    for (auto _ : state) {
        // Starting again in each round leaves the count of a single pass, which the item total
        // below multiplies by the iterations.
        words = 0;
        for (const auto& paragraph : project())
            words += vellory::text::countWords(paragraph);
        benchmark::DoNotOptimize(words);
    }
    state.counters["words"] = static_cast<double>(words);
    state.counters["blocks"] = static_cast<double>(project().size());
    state.SetItemsProcessed(state.iterations() * words);
}
BENCHMARK(countWordsOfEveryBlock)->Unit(benchmark::kMillisecond);

void countWordsOfOneBlock(benchmark::State& state)
{
    const std::string& paragraph = project().front();
    for (auto _ : state)
        benchmark::DoNotOptimize(vellory::text::countWords(paragraph));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(paragraph.size()));
}
BENCHMARK(countWordsOfOneBlock)->Unit(benchmark::kMicrosecond);

// This shares its name with the function it measures, so the call inside must stay qualified.
void byteIndexForUTF16Offset(benchmark::State& state)
{
    const std::string& paragraph = longParagraph();
    const std::int64_t length = vellory::text::utf16Length(paragraph);
    // The argument is a percentage. Multiplying first keeps the integer division from losing it:
    // 50 / 100 alone would be 0, while 5,001 * 50 / 100 gives 2,500.
    const std::int64_t offset = length * state.range(0) / 100;
    for (auto _ : state)
        benchmark::DoNotOptimize(vellory::text::byteIndexForUTF16Offset(paragraph, offset));
    state.counters["bytes"] = static_cast<double>(paragraph.size());
}
BENCHMARK(byteIndexForUTF16Offset)->Arg(0)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

void utf16OffsetForByteIndex(benchmark::State& state)
{
    const std::string& paragraph = longParagraph();
    // Converted once, before the timed loop. The text has no surrogate pairs, so half its length
    // always falls between characters.
    const std::size_t index
        = vellory::text::byteIndexForUTF16Offset(paragraph, vellory::text::utf16Length(paragraph) / 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(vellory::text::utf16OffsetForByteIndex(paragraph, index));
}
BENCHMARK(utf16OffsetForByteIndex)->Unit(benchmark::kMicrosecond);

void graphemeCountOfLongParagraph(benchmark::State& state)
{
    const std::string& paragraph = longParagraph();
    for (auto _ : state)
        benchmark::DoNotOptimize(vellory::text::graphemeCount(paragraph));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(paragraph.size()));
}
BENCHMARK(graphemeCountOfLongParagraph)->Unit(benchmark::kMicrosecond);

// Record equality compares every text; nearly all are equal or differ, both already in NFC.
void canonicallyEqualOfDifferentParagraphs(benchmark::State& state)
{
    const std::string& a = longParagraph();
    // The two texts agree up to the end of the first, so the only difference is the extra last
    // byte.
    const std::string b = a + "!";
    for (auto _ : state)
        benchmark::DoNotOptimize(vellory::text::canonicallyEqual(a, b));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(a.size()));
}
BENCHMARK(canonicallyEqualOfDifferentParagraphs)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
