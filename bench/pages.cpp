// The story-bible pages on a long novel: 300 entries and 150,000 words, every tenth paragraph
// naming an entry, and a chapter of 5,000 words. The whole entry page of a character shown for the
// first time (the name matcher already built); a keystroke in the entry's notes to the updated
// page; and the section's entry strip after a keystroke in that chapter, before the typing pause
// (the suggestions stand) and after it (the chapter searched again).
//
// Targets: the first show under 50 ms; the notes keystroke under 5 ms with no section searched;
// the strip under 1 ms before the pause and under 10 ms after it.
#include "EditorBench.h"
#include "core/AppModel.h"
#include "core/VelloryApplication.h"
#include "model/search/Mentions.h"
#include "model/tree/ProjectTree.h"
#include "overview/entry/EntryAppearances.h"
#include "overview/entry/EntryUnlinkedMentions.h"
#include "overview/entry/EntryView.h"
#include "platform/UserDefaults.h"
#include "sections/SectionEntryLinks.h"
#include "store/LibraryStore.h"
#include "store/TypedField.h"
#include "store/TypingPath.h"
#include "support/LargeProject.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vellory;
using namespace vellory::app;

constexpr const char* longChapterID = "sec_longlong";

Project novel()
{
    auto project = testdata::makeLargeProject();
    // A hundred entries more, 300 in all.
    for (int n = 200; n < 300; ++n) {
        auto entry = project.entries[static_cast<std::size_t>(n) % 200];
        entry.id = testdata::numberedID("ent", 10'000 + static_cast<std::uint64_t>(n));
        entry.name = "Entry " + std::to_string(n);
        entry.aliases = {"alias " + std::to_string(n)};
        project.entries.push_back(std::move(entry));
    }
    // Every tenth paragraph names an entry; the long chapter is made of the first hundred.
    std::vector<Block> longBlocks;
    int index = 0;
    std::function<void(CowList<Section>&)> name = [&](CowList<Section>& sections) {
        for (auto& section : sections) {
            for (auto& block : section.blocks) {
                if (index % 10 == 0)
                    block.text = "Entry " + std::to_string(index / 10 % 300) + " " + std::string(block.text.str());
                if (longBlocks.size() < 100) {
                    auto copy = block;
                    copy.id = testdata::numberedID("blk", 900'000 + longBlocks.size());
                    copy.comments.clear();
                    copy.suggestions.clear();
                    longBlocks.push_back(std::move(copy));
                }
                ++index;
            }
            name(section.children);
        }
    };
    name(project.sections);
    project.sections.push_back(
        Section {.id = longChapterID, .title = "The Long Chapter", .kind = SectionKind::chapter, .blocks = longBlocks});
    return project;
}

struct Pages : benchkit::OpenProject {
    Project made = novel();

    Pages() { open(made, {.undo = true}); }
    Project project() const { return *model->store().findProject(made.id); }
};

// Never destroyed: the model must not outlive the application object's queue at exit.
Pages& pages()
{
    static Pages* const instance = new Pages;
    return *instance;
}

void entryPageFirstShow(benchmark::State& state)
{
    auto& bench = pages();
    const auto project = bench.project();
    const auto& entry = project.entries[0];
    Mentions::matcher(project.entries);
    std::size_t unlinked = 0;
    for (auto _ : state) {
        auto view = std::make_unique<EntryView>(*bench.model, project, entry);
        view->resize(900, 1400);
        view->show();
        QCoreApplication::processEvents();
        unlinked = view->appearances()->unlinkedMentions()->shown().size();
        state.PauseTiming();
        view.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["unlinked"] = static_cast<double>(unlinked);
}
BENCHMARK(entryPageFirstShow)->Unit(benchmark::kMillisecond)->Iterations(20);

void notesKeystroke(benchmark::State& state)
{
    auto& bench = pages();
    const auto project = bench.project();
    const auto entryID = project.entries[0].id;
    EntryView view(*bench.model, project, project.entries[0]);
    view.resize(900, 1400);
    view.show();
    QCoreApplication::processEvents();
    const TypedField field {TypedField::Name::entryBody, entryID};
    auto& typing = bench.model->store().typing();
    std::string notes = project.entries[0].body;
    const auto scans = view.appearances()->unlinkedMentions()->cache().scans();
    for (auto _ : state) {
        notes += 'x';
        typing.type(field, notes);
    }
    state.counters["sections searched"]
        = static_cast<double>(view.appearances()->unlinkedMentions()->cache().scans() - scans);
}
BENCHMARK(notesKeystroke)->Unit(benchmark::kMillisecond);

struct Strip {
    Pages& bench = pages();
    SectionEntryLinks strip {*bench.model, bench.project(), *findSection(bench.project(), longChapterID)};
    std::string blockID = findSection(bench.project(), longChapterID)->blocks[50].id;
    std::string text {findSection(bench.project(), longChapterID)->blocks[50].text.str()};

    void keystroke()
    {
        text += 'x';
        bench.model->store().typing().type({TypedField::Name::blockText, blockID}, text);
    }
};

void stripBeforePause(benchmark::State& state)
{
    Strip typed;
    const auto scans = typed.strip.cache().scans();
    for (auto _ : state)
        typed.keystroke();
    state.counters["sections searched"] = static_cast<double>(typed.strip.cache().scans() - scans);
}
BENCHMARK(stripBeforePause)->Unit(benchmark::kMicrosecond);

void stripAfterPause(benchmark::State& state)
{
    Strip typed;
    for (auto _ : state) {
        state.PauseTiming();
        typed.keystroke();
        state.ResumeTiming();
        typed.strip.searchNow();
    }
    state.counters["suggestions"] = static_cast<double>(typed.strip.suggestions().size());
}
BENCHMARK(stripAfterPause)->Unit(benchmark::kMillisecond);

} // namespace
