// Search, word diff and story-bible mentions on the 150,000-word project. Targets: a search under
// 50 ms and within twice grep's own work on the same texts, a diff of 2,000 × 2,000 tokens under
// 100 ms, the mentions of 300 entries in a 5,000-word section under 10 ms, and the unlinked
// mentions of the whole project under 300 ms.

#include "model/search/Search.h"

#include "model/search/Mentions.h"
#include "model/search/TextDiff.h"
#include "model/tree/ProjectTree.h"
#include "support/LargeProject.h"
#include "support/TemporaryFolder.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace vellory;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::array<std::string_view, 12> nameWords {"Keeper", "Harbour", "Gull", "Storm", "Tide", "Bell",
    "Salt", "Winter", "Morning", "Island", "Quiet", "Lamp"};

// The large project with its story bible grown to 300 entries, a third of them characters whose
// names and aliases occur in the text ("the keeper", "the harbour", sentence-initial capitals).
const Project& largeProject()
{
    static const Project project = [] {
        Project p = testdata::makeLargeProject();
        auto& entries = p.entries;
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

// The same book as authors type it: typographic quotation marks and apostrophes in every paragraph,
// and now and then a word with an accent, so that hardly a paragraph is plain ASCII.
const Project& typesetProject()
{
    static const Project project = [] {
        Project p = largeProject();
        std::size_t paragraph = 0;
        for (auto& part : p.sections.mutableItems())
            for (auto& chapter : part.children.mutableItems())
                for (auto& scene : chapter.children.mutableItems())
                    for (auto& block : scene.blocks) {
                        std::string text(block.text.str());
                        if (const auto comma = text.find(", "); comma != std::string::npos)
                            text = "\u201C" + text.substr(0, comma) + ",\u201D" + text.substr(comma + 1);
                        for (auto at = text.find("keeper "); at != std::string::npos;
                             at = text.find("keeper ", at))
                            text.replace(at, 7, "keeper\u2019s ");
                        if (++paragraph % 10 == 0)
                            text += " The caf\u00E9 was na\u00EFve.";
                        block.text = text;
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

// ---- Search beside grep ----

// A folder of the program's own, removed when it ends.
const TemporaryFolder& scratch()
{
    static const TemporaryFolder folder;
    return folder;
}

// Every text the search looks at, one to a line (line breaks inside a text made spaces), as grep
// sees them: grep -c then counts the texts that hold the query, as the search's matches do.
std::string searchedTextLines(const Project& project)
{
    std::string lines;
    const auto add = [&](std::string_view text) {
        const auto at = lines.size();
        lines += text;
        std::replace(lines.begin() + static_cast<std::ptrdiff_t>(at), lines.end(), '\n', ' ');
        lines += '\n';
    };
    for (const auto& row : flatSections(project)) {
        add(row.section.title);
        add(row.section.synopsis);
        add(row.section.notes);
        for (const auto& block : row.section.blocks)
            add(block.text);
    }
    for (const auto& entry : project.entries) {
        add(entry.name);
        for (const auto& alias : entry.aliases)
            add(alias);
        add(entry.summary);
        for (const auto& attribute : entry.attributes)
            add(attribute.key + ": " + attribute.value);
        add(entry.body);
        for (const auto& beat : entry.beats)
            add(beat.text);
    }
    return lines;
}

// The query as a pattern that grep -i matches without regard to diacritics, the search's own job:
// each base letter stands for its accented forms too.
std::string diacriticBlindPattern(std::string_view query)
{
    static const std::map<char, std::string> forms {{'a', "aàáâãäå"}, {'c', "cç"}, {'e', "eèéêë"},
        {'i', "iìíîï"}, {'n', "nñ"}, {'o', "oòóôõö"}, {'u', "uùúûü"}, {'y', "yýÿ"}};
    std::string pattern;
    for (std::size_t i = 0; i < query.size(); ++i) {
        char c = query[i];
        if (static_cast<unsigned char>(c) >= 0x80) {
            // An accented letter of the query (é) stands for its base letter's forms.
            c = 'e';
            ++i;
        }
        const auto lower = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (auto found = forms.find(lower); found != forms.end())
            pattern += "[" + found->second + "]";
        else
            pattern += lower;
    }
    return pattern;
}

// Wall-clock seconds of one run of grep -c -i in a UTF-8 locale. Its count goes to a file: with
// its output on /dev/null, grep stops at the first match.
double grepSeconds(const std::string& pattern, const fs::path& file)
{
    const auto count = scratch().path() / "grep-count.txt";
    std::vector<std::string> arguments {"grep", "-c", "-i", "-e", pattern, file.string()};
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::string locale = "LC_ALL=C.UTF-8";
    char* environment[] = {locale.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, count.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const auto start = Clock::now();
    pid_t child = 0;
    int status = 0;
    if (::posix_spawnp(&child, "grep", &actions, nullptr, argv.data(), environment) == 0)
        ::waitpid(child, &status, 0);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    return seconds;
}

// The texts as grep reads them: many copies in one file, which lifts grep's work on them well above
// the noise of starting a process, and an empty file, on which grep does only that.
constexpr int copiesForGrep = 20;

struct GrepFiles {
    fs::path copies;
    fs::path empty;
};

// Made once for each book.
const GrepFiles& grepFiles(const Project& project)
{
    static std::map<const Project*, GrepFiles> made;
    if (const auto found = made.find(&project); found != made.end())
        return found->second;
    const auto name = "texts-" + std::to_string(made.size());
    GrepFiles files {scratch().path() / (name + ".txt"), scratch().path() / "empty.txt"};
    const auto lines = searchedTextLines(project);
    std::ofstream out(files.copies, std::ios::binary);
    for (int copy = 0; copy < copiesForGrep; ++copy)
        out << lines;
    std::ofstream(files.empty, std::ios::binary).flush();
    return made.emplace(&project, std::move(files)).first->second;
}

// grep's own work on one copy of the texts, at its best: its fastest run on the copies less its
// fastest on the empty file, divided by the number of copies. Both are taken in turn, so that the
// machine's load falls on both alike.
double grepWorkSeconds(const std::string& pattern, const GrepFiles& files)
{
    double onCopies = 1e9, onEmpty = 1e9;
    for (int run = 0; run < 15; ++run) {
        onCopies = std::min(onCopies, grepSeconds(pattern, files.copies));
        onEmpty = std::min(onEmpty, grepSeconds(pattern, files.empty));
    }
    return (onCopies - onEmpty) / copiesForGrep;
}

double grepCount(const std::string& pattern, const GrepFiles& files)
{
    grepSeconds(pattern, files.copies);
    double count = 0;
    std::ifstream(scratch().path() / "grep-count.txt") >> count;
    return count / copiesForGrep;
}

// A search of the whole project (manuscript and story bible), beside grep -ci doing the same job on
// the same texts (the query's letters standing for their accented forms too), measured in the same
// run. Also shown: grep -ci with the query as it is, which folds case only.
void searchBesideGrep(benchmark::State& state, const Project& (*book)(), std::string query)
{
    const auto& project = book();
    const auto& files = grepFiles(project);
    const std::string pattern = diacriticBlindPattern(query);
    std::size_t matches = 0;
    double searching = 0, fastest = 1e9;
    for (auto _ : state) {
        const auto start = Clock::now();
        matches = Search::run(query, project, true, true).size();
        const double search = std::chrono::duration<double>(Clock::now() - start).count();
        searching += search;
        fastest = std::min(fastest, search);
        state.SetIterationTime(search);
    }
    const double grepping = grepWorkSeconds(pattern, files);
    const double plainGrepping = grepWorkSeconds(query, files);
    const double iterations = static_cast<double>(state.iterations());
    state.counters["matches"] = static_cast<double>(matches);
    state.counters["grep_matches"] = grepCount(pattern, files);
    state.counters["grep_work_ms"] = 1000 * grepping;
    state.counters["ratio"] = searching / iterations / grepping;
    state.counters["fastest_ratio"] = fastest / grepping;
    state.counters["plain_grep_work_ms"] = 1000 * plainGrepping;
    state.counters["plain_ratio"] = searching / iterations / plainGrepping;
}
BENCHMARK_CAPTURE(searchBesideGrep, harbour, largeProject, std::string("harbour"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(searchBesideGrep, lighthouse, largeProject, std::string("lighthouse"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(searchBesideGrep, cafe, largeProject, std::string("cafe"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(searchBesideGrep, typesetHarbour, typesetProject, std::string("harbour"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(searchBesideGrep, typesetLighthouse, typesetProject, std::string("lighthouse"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(searchBesideGrep, typesetCafe, typesetProject, std::string("cafe"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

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
