// Search, word diff and story-bible mentions on the 150,000-word project. Targets: a search under
// 50 ms, a diff of 2,000 × 2,000 tokens under 100 ms, the mentions of 300 entries in a 5,000-word
// section under 10 ms, and the unlinked mentions of the whole project under 300 ms.

#include "model/search/Search.h"

#include "model/search/Mentions.h"
#include "model/tree/ProjectTree.h"
#include "model/search/TextDiff.h"
#include "support/LargeProject.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <string_view>

namespace {

using namespace vellory;

constexpr std::array<std::string_view, 12> nameWords {"Keeper", "Harbour", "Gull", "Storm", "Tide", "Bell",
    "Salt", "Winter", "Morning", "Island", "Quiet", "Lamp"};

// The large project with its story bible grown to 300 entries, a third of them characters whose
// names and aliases occur in the text ("the keeper", "the harbour", sentence-initial capitals).
const Project& largeProject()
{
    static const Project project = [] {
        Project p = testdata::makeLargeProject();
        auto& entries = p.entries.mutableItems();
        for (std::size_t i = 0; entries.size() < 300; ++i) {
            const std::string word(nameWords[i % nameWords.size()]);
            std::string lower = word;
            lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
            entries.push_back({.id = "ent_bench" + std::to_string(i),
                .kind = i % 3 == 0 ? EntryKind::character : EntryKind::location,
                .name = word + " " + nameWords[(i / nameWords.size()) % nameWords.size()].data() + " "
                    + std::to_string(i),
                .aliases = {"the " + lower, "Old " + word}});
        }
        return p;
    }();
    return project;
}

void searchProject(benchmark::State& state, std::string query)
{
    const auto& project = largeProject();
    std::size_t matches = 0;
    for (auto _ : state)
        matches = Search::run(query, project, true, true).size();
    state.counters["matches"] = static_cast<double>(matches);
}
BENCHMARK_CAPTURE(searchProject, commonWord, std::string("harbour"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(searchProject, phrase, std::string("quiet harbour"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(searchProject, nowhere, std::string("lighthouse"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(searchProject, accented, std::string("Café"))->Unit(benchmark::kMillisecond);

// 1,000 words, each followed by a space in the original and preceded by one in the proposal, so
// neither end is shared and both middles are 2,000 tokens; every third word differs.
void diffOf2000Tokens(benchmark::State& state)
{
    static constexpr std::array<std::string_view, 8> words {
        "keeper", "lamp", "stair", "gull", "harbour", "tide", "bell", "storm"};
    std::string original, proposed;
    for (std::size_t i = 0; i < 1000; ++i) {
        original += words[(i * 7) % words.size()];
        original += ' ';
        proposed += ' ';
        proposed += i % 3 == 0 ? words[(i * 5 + 1) % words.size()] : words[(i * 7) % words.size()];
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(TextDiff::diff(original, proposed));
}
BENCHMARK(diffOf2000Tokens)->Unit(benchmark::kMillisecond);

// A section of the first 100 paragraphs (5,000 words).
const Section& largeSection()
{
    static const Section section = [] {
        Section s {.id = "sec_bench"};
        for (const auto& row : flatSections(largeProject()))
            for (const auto& block : row.section.blocks)
                if (s.blocks.size() < 100)
                    s.blocks.push_back(block);
        return s;
    }();
    return section;
}

void mentionsInSection(benchmark::State& state)
{
    const auto& project = largeProject();
    const auto& section = largeSection();
    std::size_t rows = 0;
    for (auto _ : state)
        rows = Mentions::inSection(section, project).size();
    state.counters["entries"] = static_cast<double>(project.entries.size());
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(mentionsInSection)->Unit(benchmark::kMillisecond);

// A fresh matcher each time, as after an edit of a name: names derived and the pattern built.
void buildMatcher(benchmark::State& state)
{
    const auto& project = largeProject();
    for (auto _ : state) {
        Project copy = project;
        copy.entries[0].aliases.push_back("Fresh " + std::to_string(state.iterations()));
        benchmark::DoNotOptimize(Mentions::matcher(copy.entries));
    }
}
BENCHMARK(buildMatcher)->Unit(benchmark::kMillisecond);

void unlinkedInProject(benchmark::State& state)
{
    const auto& project = largeProject();
    std::size_t rows = 0;
    for (auto _ : state)
        rows = Mentions::unlinkedInProject(project).size();
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(unlinkedInProject)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
