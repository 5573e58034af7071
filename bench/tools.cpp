// The MCP tools' hot paths: the dispatch of one call with its argument checks and activity entry,
// and suggest_edit on the 150,000-word project beside the store's own suggestion edit, which the
// tool must not add a copy of the project to.

#include "mcp/tools/ToolRegistry.h"
#include "model/ProjectTree.h"
#include "platform/JSONValue.h"
#include "platform/ManualMainQueue.h"
#include "store/LibraryStore.h"
#include "tools/LargeProject.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace vellory;

const Project& largeProject()
{
    static const Project project = testdata::makeLargeProject();
    return project;
}

std::vector<std::string> paragraphIDs(const Project& project)
{
    std::vector<std::string> ids;
    for (const FlatSection& row : flatSections(project)) {
        for (const Block& block : row.section.blocks) {
            if (block.kind == BlockKind::paragraph)
                ids.push_back(block.id);
        }
    }
    return ids;
}

// A call that checks three arguments and does nothing: what the registry itself costs, the activity
// entry included (a full log of 500, so every entry also drops the oldest).
void dispatchNoOpCall(benchmark::State& state)
{
    ManualMainQueue queue;
    LibraryStore store(queue, std::vector<Project> {});
    const Project project = store.createProject("Bench", ProjectKind::novel, "", "en");
    const ToolRegistry registry(ToolRegistry(store).kit(),
        {Tool {
            .name = "noop",
            .readOnly = true,
            .params
            = {{"project_id", ParamType::string(), "", false}, {"limit", ParamType::integer(), "", false},
                {"scope", ParamType::enumeration({"all", "manuscript", "story_bible"}), "", false}},
            .handler
            = [](const ToolArguments&, const ToolContext&) { return ToolResult::json(JSONValue::Object {}); },
        }});
    const JSONValue arguments
        = JSONValue::Object {{"project_id", project.id}, {"limit", 50}, {"scope", "manuscript"}};
    for (int i = 0; i < 600; ++i)
        registry.call("noop", arguments, "Bench");
    for (auto _ : state)
        benchmark::DoNotOptimize(registry.call("noop", arguments, "Bench"));
}
BENCHMARK(dispatchNoOpCall)->Unit(benchmark::kMicrosecond);

// Each round suggests on the next of the 3,000 paragraphs, so no block's list of suggestions grows
// long. In memory: nothing is saved.
template<class Arguments> void suggestOnLargeProject(benchmark::State& state, Arguments argumentsFor)
{
    ManualMainQueue queue;
    LibraryStore store(queue, std::vector<Project> {largeProject()});
    const ToolRegistry registry(store);
    const auto ids = paragraphIDs(largeProject());
    std::size_t next = 0;
    for (auto _ : state) {
        const std::size_t index = next++ % ids.size();
        benchmark::DoNotOptimize(registry.call("suggest_edit", argumentsFor(ids[index]), "Bench"));
    }
}

void suggestEditOnLargeProject(benchmark::State& state)
{
    suggestOnLargeProject(state, [](const std::string& id) {
        return JSONValue(
            JSONValue::Object {{"block_id", id}, {"text", "Rewritten."}, {"rationale", "Shorter."}});
    });
}
BENCHMARK(suggestEditOnLargeProject)->Unit(benchmark::kMicrosecond);

// The same with find and replace: the passage is looked for in the block's text.
void suggestEditFindOnLargeProject(benchmark::State& state)
{
    std::map<std::string, std::string> passages;
    for (const std::string& id : paragraphIDs(largeProject()))
        passages[id] = findBlock(largeProject(), id)->text.str().substr(0, 24);
    suggestOnLargeProject(state, [&](const std::string& id) {
        return JSONValue(JSONValue::Object {{"block_id", id}, {"find", passages[id]}, {"replace", "Once"}});
    });
}
BENCHMARK(suggestEditFindOnLargeProject)->Unit(benchmark::kMicrosecond);

// The store's own operation, for the ratio: what any way of adding a suggestion costs.
void storeAddSuggestionOnLargeProject(benchmark::State& state)
{
    ManualMainQueue queue;
    LibraryStore store(queue, std::vector<Project> {largeProject()});
    const auto ids = paragraphIDs(largeProject());
    std::size_t next = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            store.addSuggestion(ids[next++ % ids.size()], "Bench", "Rewritten.", "Shorter."));
}
BENCHMARK(storeAddSuggestionOnLargeProject)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
