// The inspector's panels beside the editor: the work both panels do for one keystroke in a block
// of a project with 1,000 open review items (the review list and a full activity log shown), and
// the activity panel taking one more call into a full log of 500.
//
// Targets: the keystroke under 2 ms; the one more call under 1 ms. Both are the main thread's own
// processor time from the notice to the panels laid out.

#include "EditorBench.h"
#include "core/AppModel.h"
#include "core/VelloryApplication.h"
#include "editor/inspector/ActivityListModel.h"
#include "editor/inspector/ActivityPanel.h"
#include "editor/inspector/ReviewPanel.h"
#include "mcp/tools/ToolRegistry.h"
#include "model/records/Project.h"
#include "platform/UserDefaults.h"
#include "store/BlockOperations.h"
#include "store/LibraryStore.h"

#include <benchmark/benchmark.h>

#include <QHBoxLayout>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace vellory;
using namespace vellory::app;

const std::string letters = "abcdefghjkmnpqrstuvwxyz";

std::string key(std::size_t index)
{
    return std::string("aaaaa") + letters[index / (23 * 23) % 23] + letters[index / 23 % 23] + letters[index % 23];
}

// 250 blocks in 25 chapters, each block with two pending suggestions and two open comments.
Project thousandItems()
{
    Project project;
    project.id = "prj_benchaaa";
    project.title = "Review";
    std::size_t item = 0;
    for (std::size_t chapter = 0; chapter < 25; ++chapter) {
        Section section {.id = "sec_" + key(chapter), .title = "Chapter " + std::to_string(chapter + 1),
            .kind = SectionKind::chapter};
        for (std::size_t index = 0; index < 10; ++index) {
            const std::string text = "She counted the passengers twice. Eleven tickets, twelve coats, and the "
                                     "night wind off the water. "
                + std::to_string(index);
            Block block {.id = "blk_" + key(chapter * 10 + index), .kind = BlockKind::paragraph, .text = text};
            for (int twice = 0; twice < 2; ++twice) {
                block.suggestions.push_back(Suggestion {.id = "sug_" + key(item++),
                    .author = twice ? "Claude" : "Cursor",
                    .originalText = block.text,
                    .proposedText = "She counted the passengers twice, then a third time. Eleven tickets.",
                    .status = SuggestionStatus::pending});
                block.comments.push_back(Comment {.id = "cmt_" + key(item++),
                    .author = twice ? "You" : "Claude",
                    .text = "Too abrupt? Maybe a beat on the weather first."});
            }
            section.blocks.push_back(std::move(block));
        }
        project.sections.push_back(std::move(section));
    }
    return project;
}

struct Panels : benchkit::OpenProject {
    std::unique_ptr<QWidget> window;
    ReviewPanel* review = nullptr;
    ActivityPanel* activity = nullptr;

    Panels()
    {
        open(thousandItems(),
            {.settings = [](UserDefaults& defaults) { defaults.set(ActivityPanel::showReadsKey, JSONValue(true)); }});
        window = std::make_unique<QWidget>();
        auto* layout = new QHBoxLayout(window.get());
        review = new ReviewPanel(*model);
        activity = new ActivityPanel(*model);
        layout->addWidget(review);
        layout->addWidget(activity);
        window->resize(720, 900);
        window->show();
        for (int index = 0; index < ActivityPanel::maximumRows; ++index)
            record(index % 2 ? "update_block" : "get_section",
                index % 2 ? "blk_" + key(static_cast<std::size_t>(index % 250)) : "sec_" + key(static_cast<std::size_t>(index % 25)));
        settle();
    }
    ~Panels() { window.reset(); }

    static ActivityEntry call(const char* tool, std::string objectID)
    {
        return ActivityEntry {.id = ActivityEntry::makeID(),
            .date = std::chrono::system_clock::now(),
            .actor = "Claude",
            .tool = tool,
            .readOnly = std::string_view(tool).starts_with("get"),
            .projectID = std::string("prj_benchaaa"),
            .objectIDs = {std::move(objectID)}};
    }
    void record(const char* tool, std::string objectID) { model->registry().activity().record(call(tool, std::move(objectID))); }

    static void settle()
    {
        for (int pass = 0; pass < 5; ++pass)
            QCoreApplication::processEvents();
    }
    // The panels' turn of the event loop: the coalesced notices, then the layouts they asked for.
    void turn()
    {
        review->flush();
        activity->rows().flush();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
};

void keystrokeBesideAThousandItems(benchmark::State& state)
{
    Panels panels;
    const std::string blockID = "blk_" + key(125);
    const std::string text(panels.model->store().findProject(std::string("prj_benchaaa"))->sections[12].blocks[5].text.str());
    bool typed = false;
    for (auto _ : state) {
        typed = !typed;
        // The store's own part of the keystroke is not the panels'.
        panels.model->store().blocks().setText(blockID, SharedText(typed ? text + "s" : text));
        const auto start = benchkit::threadTime();
        panels.turn();
        state.SetIterationTime(std::chrono::duration<double>(benchkit::threadTime() - start).count());
    }
    if (panels.review->fullUpdates() != 1)
        state.SkipWithError("the review list was worked out again");
}
BENCHMARK(keystrokeBesideAThousandItems)->UseManualTime()->Unit(benchmark::kMillisecond);

void oneMoreCallInAFullLog(benchmark::State& state)
{
    Panels panels;
    std::size_t index = 0;
    for (auto _ : state) {
        // The tool registry makes the entry; the panel's part starts when the log takes it.
        auto entry = Panels::call("update_block", "blk_" + key(index++ % 250));
        const auto start = benchkit::threadTime();
        panels.model->registry().activity().record(std::move(entry));
        panels.turn();
        // The list lays its rows out again on its next turn.
        QCoreApplication::processEvents();
        state.SetIterationTime(std::chrono::duration<double>(benchkit::threadTime() - start).count());
    }
    if (panels.activity->rows().rowCount() != ActivityPanel::maximumRows)
        state.SkipWithError("the log is not full");
}
BENCHMARK(oneMoreCallInAFullLog)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
