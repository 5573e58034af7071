// Every MCP tool once per round on the 150,000-word book, as the main thread runs it: the registry's
// dispatch, the tool's work and its activity entry; the first call, which may fill memos, apart. A read-only tool that takes longer than a
// frame or two here belongs on the workers, over a snapshot; the table printed at the end marks
// where each tool runs today. Each tool works on a library of its own, so that the edits of one
// never change what the next one reads; the edits are made in memory and never saved. The library
// lives in memory, so get_image and set_block_image find no picture file here: bench_tools
// measures them on camera-sized pictures in a library folder.

#include "mcp/tools/ToolRegistry.h"
#include "model/records/Project.h"
#include "model/tree/ProjectTree.h"
#include "platform/json/JSONValue.h"
#include "platform/tasks/ManualMainQueue.h"
#include "store/LibraryStore.h"
#include "store/LibrarySession.h"
#include "support/LargeProject.h"
#include "support/TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include <functional>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace vellory;

// Built once and shared. Each tool's library starts from a copy of it, and BookIDs reads the same
// object, so the identifiers in the arguments are those of the copied book.
const Project& book()
{
    static const Project project = testdata::makeLargeProject();
    return project;
}

// The identifiers the calls name, taken from the book.
struct BookIDs {
    std::string project;
    // Filled in the order of flatSections, which makes the nth identifier the same for each tool
    // and each run.
    std::vector<std::string> parts, chapters, scenes, paragraphs, comments, entries;

    // Inside the constructor the name means the parameter, not the member of the same name, both
    // in the initialiser and in the body.
    explicit BookIDs(const Project& project)
        : project(project.id)
    {
        // Depth 0 goes to parts and depth 1 to chapters; anything deeper counts as a scene.
        for (const FlatSection& row : flatSections(project)) {
            (row.depth == 0 ? parts : row.depth == 1 ? chapters : scenes).push_back(row.section.id);
            for (const Block& block : row.section.blocks) {
                // Comments are gathered after this test, so those on blocks of other kinds are
                // left out too.
                if (block.kind != BlockKind::paragraph)
                    continue;
                paragraphs.push_back(block.id);
                for (const Comment& comment : block.comments)
                    comments.push_back(comment.id);
            }
        }
        for (const CodexEntry& entry : project.entries)
            entries.push_back(entry.id);
    }
};

using Object = JSONValue::Object;
// The arguments of round n: calls that take something away take the nth of its kind.
using Arguments = std::function<JSONValue(const BookIDs&, std::size_t n)>;

// The keys have to equal the registry's tool names, since main looks each one up here and falls
// back to an empty object. The entries index into the identifier lists or take their first or last
// element, so the book must have at least one of each kind they use.
std::map<std::string, Arguments> argumentsByTool()
{
    // Wraps round at the end of the list: with 3 identifiers, round 4 takes index 1. The tools
    // that delete need a list longer than the number of rounds, or a later round names something
    // already gone. It returns a copy, and the lambdas below capture it by value because they
    // outlive this function.
    auto nth = [](const std::vector<std::string>& ids, std::size_t n) { return ids[n % ids.size()]; };
    return {
        {"list_projects", [](auto&, auto) { return Object {}; }},
        {"get_editor_context", [](auto&, auto) { return Object {}; }},
        {"get_project", [](auto& ids, auto) { return Object {{"project_id", ids.project}}; }},
        {"create_project", [](auto&, auto) { return Object {{"title", "Another"}}; }},
        {"update_project",
            [](auto& ids, auto n) {
                // The round number makes each text differ from the one before, so an update has
                // something to change.
                return Object {{"project_id", ids.project}, {"synopsis", "Round " + std::to_string(n)}};
            }},
        {"get_progress", [](auto& ids, auto) { return Object {{"project_id", ids.project}}; }},
        {"get_section", [=](auto& ids, auto n) { return Object {{"section_id", nth(ids.scenes, n)}}; }},
        {"read_manuscript", [](auto& ids, auto) { return Object {{"project_id", ids.project}}; }},
        {"search",
            [](auto& ids, auto) {
                // Found nowhere, so that the whole book is read.
                return Object {{"project_id", ids.project}, {"query", "xylophone quartet"}};
            }},
        {"create_section",
            [](auto& ids, auto) { return Object {{"project_id", ids.project}, {"title", "Another"}}; }},
        {"update_section",
            [=](auto& ids, auto n) {
                return Object {{"section_id", nth(ids.scenes, n)}, {"title", "Round " + std::to_string(n)}};
            }},
        {"move_section",
            [=](auto& ids, auto n) {
                // The scene changes with the round while the destination stays the last chapter.
                return Object {{"section_id", nth(ids.scenes, n)}, {"parent_id", ids.chapters.back()}};
            }},
        {"delete_section", [=](auto& ids, auto n) { return Object {{"section_id", nth(ids.scenes, n)}}; }},
        {"append_blocks",
            [](auto& ids, auto) {
                // Each round adds to the same scene, so later calls work on a slightly longer one:
                // by the last of 21 calls it has gained 20 paragraphs.
                return Object {{"section_id", ids.scenes.back()}, {"content", "One more paragraph."}};
            }},
        {"update_block",
            [=](auto& ids, auto n) {
                return Object {{"block_id", nth(ids.paragraphs, n)}, {"text", "Changed in round " + std::to_string(n)}};
            }},
        {"delete_block", [=](auto& ids, auto n) { return Object {{"block_id", nth(ids.paragraphs, n)}}; }},
        {"insert_illustration",
            [](auto& ids, auto) { return Object {{"section_id", ids.scenes.back()}, {"brief", "A lighthouse."}}; }},
        {"set_block_image", [](auto& ids, auto) { return Object {{"block_id", ids.paragraphs.front()}}; }},
        {"get_image", [](auto& ids, auto) { return Object {{"entry_id", ids.entries.front()}}; }},
        {"suggest_edit",
            [=](auto& ids, auto n) {
                return Object {{"block_id", nth(ids.paragraphs, n)}, {"text", "A suggested text."}};
            }},
        {"add_comment",
            [=](auto& ids, auto n) { return Object {{"block_id", nth(ids.paragraphs, n)}, {"text", "A note."}}; }},
        {"list_review_items", [](auto& ids, auto) { return Object {{"project_id", ids.project}}; }},
        {"resolve_comment", [=](auto& ids, auto n) { return Object {{"comment_id", nth(ids.comments, n)}}; }},
        {"list_entries", [](auto& ids, auto) { return Object {{"project_id", ids.project}}; }},
        {"get_entry", [=](auto& ids, auto n) { return Object {{"entry_id", nth(ids.entries, n)}}; }},
        {"create_entry",
            [](auto& ids, auto) {
                return Object {{"project_id", ids.project}, {"kind", "character"}, {"name", "Another"}};
            }},
        {"update_entry",
            [=](auto& ids, auto n) {
                return Object {{"entry_id", nth(ids.entries, n)}, {"summary", "Round " + std::to_string(n)}};
            }},
        {"delete_entry", [=](auto& ids, auto n) { return Object {{"entry_id", nth(ids.entries, n)}}; }},
        {"link_entry",
            [=](auto& ids, auto n) {
                // The two lists wrap separately, each by its own length.
                return Object {{"entry_id", nth(ids.entries, n)}, {"section_id", nth(ids.scenes, n)}};
            }},
        {"relate_entries",
            [=](auto& ids, auto n) {
                // Relates an entry to its neighbour, and the last one to the first, because nth
                // wraps. The two differ as long as the book has at least two entries.
                return Object {{"entry_id", nth(ids.entries, n)}, {"target_id", nth(ids.entries, n + 1)},
                    {"label", "knows"}};
            }},
        {"find_mentions", [](auto& ids, auto) { return Object {{"entry_id", ids.entries.front()}}; }},
        {"set_page_setup",
            [](auto& ids, auto n) { return Object {{"project_id", ids.project}, {"margin_mm", 15 + int(n % 3)}}; }},
        {"get_page_plan", [](auto& ids, auto) { return Object {{"project_id", ids.project}}; }},
        {"export_project", [](auto& ids, auto) { return Object {{"project_id", ids.project}, {"format", "pdf"}}; }},
    };
}

// One finished benchmark, written by callTool and joined by tool name with the mean times from
// TableReporter when the table is printed.
struct Row {
    std::string tool;
    bool readOnly = false;
    // Copied from the tool's runsOnSnapshot flag; it describes the registration. The benchmark
    // itself calls the tool directly on its own thread.
    bool onWorkers = false;
    double firstMilliseconds = 0;
    // Empty if no call was refused; otherwise the text of the latest refusal.
    std::string error;
};
// Gains a row each time a benchmark function finishes, so a benchmark that was filtered out has
// none, and one that is repeated has several.
std::vector<Row> table;

// Sets up a library for this tool alone, times a first call by hand, then lets the benchmark time
// the rest. The locals are declared in order of dependence, so they are destroyed in reverse: the
// registry before the session and store it was given, and the queue last.
void callTool(benchmark::State& state, const std::string& name, const Arguments& arguments)
{
    ManualMainQueue queue;
    TemporaryFolder exports;
    LibraryStore store(queue, std::vector<Project> {book()});
    const LibrarySession session(store);
    const ToolRegistry registry(store, exports.path(), &session);
    const BookIDs ids(book());
    // Dereferenced without a check: the name comes from the registry in main, so that one and this
    // one must offer the same tools although they are constructed with different arguments.
    const Tool& tool = *registry.tool(name);
    std::string error;
    // Round 0 is the first call and the timed loop starts at round 1, so 20 iterations use rounds
    // 0 to 20.
    std::size_t round = 0;
    // The first call apart: it may fill memos (word counts) that later calls only read.
    const auto start = std::chrono::steady_clock::now();
    // The arguments are built inside this hand-timed span, unlike in the loop below.
    if (const auto first = registry.outcome(name, arguments(ids, round++), "Bench"); first.isError)
        error = first.text;
    const double firstMilliseconds
        = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // Runs what the first call left on the queue, so that the loop doesn't inherit it. This falls
    // outside firstMilliseconds.
    queue.runPending();
    for (auto _ : state) {
        // Building the arguments is kept out of the measured time, leaving the dispatch, the tool
        // and the work it posts.
        state.PauseTiming();
        const JSONValue given = arguments(ids, round++);
        state.ResumeTiming();
        const ToolRegistry::Outcome outcome = registry.outcome(name, given, "Bench");
        if (outcome.isError)
            error = outcome.text;
        // Timing is still running here, so tasks the call put on the queue count towards its cost,
        // and the next round starts with them done.
        queue.runPending();
    }
    if (!error.empty())
        state.SetLabel("refused: " + error.substr(0, 120));
    table.push_back({name, tool.readOnly, tool.runsOnSnapshot, firstMilliseconds, error});
}

void printTable(const std::vector<std::pair<std::string, double>>& times)
{
    std::cout << "\ntool                  read-only  runs on   first call ms  then ms per call\n";
    for (const Row& row : table) {
        // Stays 0 if no time was reported under the tool's name. If several were, the last one
        // wins, since the search doesn't stop at a match.
        double ms = 0;
        for (const auto& [name, time] : times) {
            if (name == row.tool)
                ms = time;
        }
        // setw holds for the next item only and is repeated for each column, while left, fixed and
        // the precision persist. The mark uses the larger of the first call and the mean: a
        // read-only tool on the main thread with a first call of 25 ms and a mean of 3 ms is
        // marked.
        std::cout << std::left << std::setw(22) << row.tool << std::setw(11) << (row.readOnly ? "yes" : "no")
                  << std::setw(10) << (row.onWorkers ? "workers" : "main") << std::fixed << std::setprecision(3)
                  << std::setw(15) << row.firstMilliseconds << ms
                  << (row.readOnly && !row.onWorkers && std::max(ms, row.firstMilliseconds) > 20 ? "   over 20 ms" : "")
                  << (row.error.empty() ? "" : "   (refused: " + row.error.substr(0, 60) + ")") << "\n";
    }
}

// Keeps each tool's mean time per call (in milliseconds, the benchmarks' unit) for the table.
class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // The library appends the settings to the name, as in
            // everyTool/get_entry/iterations:20/real_time. Cutting up to the first slash and then
            // from the next one leaves get_entry, which is what Row holds.
            std::string name = run.benchmark_name();
            name = name.substr(name.find('/') + 1);
            name = name.substr(0, name.find('/'));
            times.emplace_back(name, run.GetAdjustedRealTime());
        }
        // The base class still prints the usual console lines.
        ConsoleReporter::ReportRuns(runs);
    }
    std::vector<std::pair<std::string, double>> times;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    ManualMainQueue queue;
    LibraryStore store(queue, std::vector<Project> {});
    // This registry over an empty library serves only to list the tools; callTool builds another
    // for the measurements.
    const ToolRegistry registry(store);
    const auto arguments = argumentsByTool();
    for (const Tool& tool : registry.tools()) {
        auto found = arguments.find(tool.name);
        // A tool without an entry in the map is still measured, with an empty object. It may then
        // refuse the call, which shows in the label and the table.
        const Arguments given = found != arguments.end() ? found->second : [](auto&, auto) { return Object {}; };
        const bool long_ = tool.name == "export_project" || tool.name == "get_page_plan";
        // The benchmarks run after this loop has ended, so the lambda holds copies of the name and
        // the arguments function. The iteration count is fixed, at 2 for the two long tools, which
        // keeps the number of rounds known: the delete tools use up one identifier per round.
        benchmark::RegisterBenchmark(("everyTool/" + tool.name).c_str(),
            [name = tool.name, given](benchmark::State& state) { callTool(state, name, given); })
            ->Iterations(long_ ? 2 : 20)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Printed after the run, when both the rows and the reported means are complete.
    printTable(reporter.times);
    return 0;
}
