// The MCP tools' hot paths: the dispatch of one call with its argument checks and activity entry,
// suggest_edit on the 150,000-word project beside the store's own suggestion edit, which the tool
// must not add a copy of the project to, parsing Markdown into blocks, the picture tools on large
// pictures in a library folder, listing a library of a hundred long novels, appending a long paste,
// and the story-bible reads on a project of 300 entries.

#include "mcp/tools/BlockParser.h"
#include "mcp/tools/ToolRegistry.h"
#include "model/records/IDGen.h"
#include "model/search/Mentions.h"
#include "model/tree/ProjectTree.h"
#include "platform/json/JSONValue.h"
#include "platform/tasks/ManualMainQueue.h"
#include "store/BlockOperations.h"
#include "store/LibrarySession.h"
#include "store/LibraryStore.h"
#include "store/ProjectOperations.h"
#include "store/ProjectStorage.h"
#include "store/ReviewOperations.h"
#include "store/SectionOperations.h"
#include "support/LargeProject.h"
#include "support/PictureFixtures.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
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
    const Project project = store.library().create("Bench", ProjectKind::novel, "", "en");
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
            store.review().addSuggestion(ids[next++ % ids.size()], "Bench", "Rewritten.", "Shorter."));
}
BENCHMARK(storeAddSuggestionOnLargeProject)->Unit(benchmark::kMicrosecond);

// A megabyte of a manuscript pasted as Markdown: headings, paragraphs of some 80 words, quotes and
// scene breaks, with blank lines between them.
void parseMarkdownMegabyte(benchmark::State& state)
{
    std::string markdown;
    for (int chapter = 1; markdown.size() < 1024 * 1024; ++chapter) {
        markdown += "# Chapter " + std::to_string(chapter) + "\n\n";
        for (int paragraph = 0; paragraph < 12; ++paragraph) {
            for (int word = 0; word < 80; ++word)
                markdown += word % 11 == 0 ? "*harbour* " : "lantern ";
            markdown += "\n\n";
        }
        markdown += "> The sea keeps what it is given.\n> And gives back less.\n\n* * *\n\n";
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(BlockParser::parse(markdown));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * markdown.size()));
}
BENCHMARK(parseMarkdownMegabyte)->Unit(benchmark::kMillisecond);

// A library folder under the temporary folder, removed when the benchmark ends.
class Scratch {
public:
    Scratch()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vellory-bench-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~Scratch()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A library folder with one section, "Gallery", and its picture tools.
struct Gallery {
    Gallery()
        : store(queue, ProjectStorage(library.path()))
        , section(store.sections().create(
              store.library().create("Pictures", ProjectKind::childrensBook, "", "en").id, std::nullopt,
              std::nullopt, {.title = "Gallery"}))
        , registry(store)
    {
    }

    // A camera-sized photograph of noise (it compresses about as a sharp photograph does) in a new
    // illustration; the seed makes each one a different file.
    Block addPhotograph(int width, int height, int seed)
    {
        const std::string name = "photo" + std::to_string(seed) + ".jpg";
        fixtures.run({"vips", "gaussnoise", "noise.v", std::to_string(width), std::to_string(height),
            "--sigma", "12", "--seed", std::to_string(seed)});
        fixtures.run({"vips", "bandjoin", "noise.v noise.v noise.v", "colour.v"});
        fixtures.run({"vips", "cast", "colour.v", name, "uchar"});
        const std::vector<std::uint8_t> picture = fixtures.read(name);
        fileBytes = picture.size();
        return store.blocks().insertIllustration("A photograph", std::span<const std::uint8_t>(picture),
            std::nullopt, BlockPlacement::end(section.id));
    }

    Scratch library;
    const testing::PictureFixtures fixtures;
    ManualMainQueue queue;
    LibraryStore store;
    const Section section;
    const ToolRegistry registry;
    std::size_t fileBytes = 0;
};

// get_section of a section holding 30 illustrations with 12-megapixel pictures: each is described
// from its header and file size, never decoded.
void getSectionWithThirtyPictures(benchmark::State& state)
{
    Gallery gallery;
    for (int i = 0; i < 30; ++i)
        gallery.addPhotograph(4000, 3000, i + 1);
    const JSONValue arguments = JSONValue::Object {{"section_id", gallery.section.id}};
    for (auto _ : state)
        benchmark::DoNotOptimize(gallery.registry.call("get_section", arguments, "Bench"));
}
BENCHMARK(getSectionWithThirtyPictures)->Unit(benchmark::kMillisecond)->UseRealTime();

// get_image of a 24-megapixel JPEG: read, checked, and shrunk on load to 1568 pixels.
void getImageOfPhotograph(benchmark::State& state)
{
    Gallery gallery;
    const JSONValue arguments = JSONValue::Object {{"block_id", gallery.addPhotograph(6000, 4000, 1).id}};
    for (auto _ : state)
        benchmark::DoNotOptimize(gallery.registry.call("get_image", arguments, "Bench"));
    state.counters["file_MB"] = static_cast<double>(gallery.fileBytes) / (1024 * 1024);
}
BENCHMARK(getImageOfPhotograph)->Unit(benchmark::kMillisecond)->UseRealTime();

// A hundred copies of the long novel, each its own project: the word counts come from each block's
// memo, never a new count of the text.
void listProjectsOfALargeLibrary(benchmark::State& state)
{
    std::vector<Project> projects;
    for (int i = 0; i < 100; ++i) {
        Project copy = largeProject();
        copy.id = IDGen::make("prj");
        projects.push_back(std::move(copy));
    }
    ManualMainQueue queue;
    LibraryStore store(queue, std::move(projects));
    LibrarySession session(store);
    session.setFocusedProjectID(store.projects()[50].id);
    const ToolRegistry registry(store, std::nullopt, &session);
    const JSONValue arguments = JSONValue::Object {};
    registry.call("list_projects", arguments, "Bench");
    for (auto _ : state)
        benchmark::DoNotOptimize(registry.call("list_projects", arguments, "Bench"));
}
BENCHMARK(listProjectsOfALargeLibrary)->Unit(benchmark::kMillisecond);

// 2,000 paragraphs pasted as Markdown at the end of a scene of the long novel: parsed, checked and
// inserted as one change. Each round starts from the novel as it was.
void appendTwoThousandBlocksOfMarkdown(benchmark::State& state)
{
    std::string markdown;
    for (int i = 0; i < 2000; ++i)
        markdown += "The keeper *climbed* the stair to the lamp, and the gulls wheeled below her. "
            + std::to_string(i) + "\n\n";
    const std::string sceneID = largeProject().sections[0].children[0].children[0].id;
    const JSONValue arguments = JSONValue::Object {{"section_id", sceneID}, {"content", markdown}};
    for (auto _ : state) {
        state.PauseTiming();
        ManualMainQueue queue;
        auto store = std::make_unique<LibraryStore>(queue, std::vector<Project> {largeProject()});
        const ToolRegistry registry(*store);
        state.ResumeTiming();
        benchmark::DoNotOptimize(registry.call("append_blocks", arguments, "Bench"));
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(appendTwoThousandBlocksOfMarkdown)->Unit(benchmark::kMillisecond);

// The long novel with 100 more entries, characters named after words of its prose, so that the
// mention finder has names to find in every scene: 300 entries in all.
const Project& novelWithThreeHundredEntries()
{
    static const Project project = [] {
        Project novel = largeProject();
        const std::string_view words[]
            = {"Keeper", "Gull", "Winter", "Storm", "Harbour", "Bell", "Salt", "Morning", "Tide", "Island"};
        for (int i = 0; i < 100; ++i) {
            novel.entries.push_back(CodexEntry {
                .id = IDGen::make("ent"),
                .kind = EntryKind::character,
                .name
                = std::string(words[i % 10]) + " " + std::string(words[(i / 10) % 10]) + std::to_string(i),
                .aliases
                = {i % 10 == 0 ? "the " + std::string(words[i / 10]) : "Nobody " + std::to_string(i)},
                .summary = "A figure of the island.",
            });
        }
        return novel;
    }();
    return project;
}

void storyBibleReadOnNovel(benchmark::State& state, const std::string& tool, const JSONValue& arguments)
{
    ManualMainQueue queue;
    LibraryStore store(queue, std::vector<Project> {novelWithThreeHundredEntries()});
    const LibrarySession session(store);
    const ToolRegistry registry(store, std::nullopt, &session);
    std::size_t results = 0;
    for (auto _ : state)
        results = registry.call(tool, arguments, "Bench").text().size();
    state.counters["result_KB"] = static_cast<double>(results) / 1024;
}

// An entry that the prose names in nearly every scene, with its unlinked mentions.
void getEntryOnNovel(benchmark::State& state)
{
    const std::string& id = novelWithThreeHundredEntries().entries[200].id;
    storyBibleReadOnNovel(state, "get_entry", JSONValue::Object {{"entry_id", id}});
}
BENCHMARK(getEntryOnNovel)->Unit(benchmark::kMillisecond);

// Every unlinked mention of every entry in every section of the novel.
void findMentionsOnNovel(benchmark::State& state)
{
    storyBibleReadOnNovel(state, "find_mentions", JSONValue::Object {});
}
BENCHMARK(findMentionsOnNovel)->Unit(benchmark::kMillisecond);

// The mention finder's own walk over the novel, for the ratio: what find_mentions cannot go below.
void mentionFinderOnNovel(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Mentions::unlinkedInProject(novelWithThreeHundredEntries()));
}
BENCHMARK(mentionFinderOnNovel)->Unit(benchmark::kMillisecond);

// The page plan of the long novel as a PDF on its own page (some 300 pages): laid out, never drawn.
void getPagePlanOfNovel(benchmark::State& state)
{
    ManualMainQueue queue;
    LibraryStore store(queue, std::vector<Project> {largeProject()});
    const ToolRegistry registry(store);
    const JSONValue arguments = JSONValue::Object {{"project_id", largeProject().id}};
    std::int64_t pages = 0;
    for (auto _ : state)
        pages
            = *registry.call("get_page_plan", arguments, "Bench").jsonValue()->find("page_count")->intValue();
    state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(getPagePlanOfNovel)->Unit(benchmark::kMillisecond)->UseRealTime();

// export_project of the 300-entry novel as Markdown into a library folder's Exports folder: the
// arguments read, the document built and rendered, and the file written atomically.
void exportMarkdownOfNovel(benchmark::State& state)
{
    Scratch library;
    ManualMainQueue queue;
    LibraryStore store(
        queue, ProjectStorage(library.path()), std::vector<Project> {novelWithThreeHundredEntries()});
    const ToolRegistry registry(store);
    const JSONValue arguments = JSONValue::Object {{"project_id", novelWithThreeHundredEntries().id}};
    std::int64_t bytes = 0;
    for (auto _ : state)
        bytes = *registry.call("export_project", arguments, "Bench").jsonValue()->find("bytes")->intValue();
    state.counters["file_KB"] = static_cast<double>(bytes) / 1024;
    store.flushDirty();
}
BENCHMARK(exportMarkdownOfNovel)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
