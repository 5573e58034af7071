// The section header's work per keystroke: a part of 150,000 words (the large project's manuscript
// in one part) with its header in a window; the author types into a paragraph of the part, and the
// header follows the notice, reads its counts again and redraws. Timed from the notice to the end of
// what the event loop then has to do, the keystroke's own store work left out.
//
// Target: under 1 ms per keystroke.

#include "EditorBench.h"
#include "core/AppModel.h"
#include "core/VelloryApplication.h"
#include "editor/blocks/BlockEditorController.h"
#include "editor/header/SectionHeader.h"
#include "model/tree/ProjectTree.h"
#include "platform/UserDefaults.h"
#include "store/LibraryStore.h"
#include "store/TypingPath.h"
#include "support/LargeProject.h"

#include <benchmark/benchmark.h>

#include <QVBoxLayout>

#include <string>
#include <vector>

namespace {

using namespace vellory;
using namespace vellory::app;
using benchkit::Milliseconds;
using benchkit::percentile;
using benchkit::threadTime;

void headerPerKeystroke(benchmark::State& state)
{
    const auto project = testdata::makeLargeProject({.parts = 1});
    benchkit::OpenProject opened;
    opened.open(project, {.undo = true});
    auto& model = *opened.model;

    const auto& part = project.sections[0];
    // A paragraph in the middle of the part, some levels down.
    std::vector<Block> paragraphs;
    for (const auto& placed : flatSections(project)) {
        if (!placed.section.blocks.empty() && placed.section.id != part.id)
            paragraphs.push_back(placed.section.blocks[0]);
    }
    const auto& typedInto = paragraphs.at(paragraphs.size() / 2);
    const std::string blockID = typedInto.id;
    std::string text(typedInto.text.str());

    BlockEditorController controller(part.id, model);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* header = new SectionHeader(model, controller, part.id);
    layout->addWidget(header);
    layout->addStretch(1);
    window.resize(1000, 400);
    window.show();
    for (int pass = 0; pass < 5; ++pass)
        QCoreApplication::processEvents();

    std::vector<Milliseconds> work;
    std::vector<Milliseconds> reading;
    int key = 0;
    for (auto _ : state) {
        text += key++ % 2 == 0 ? " word" : "s";
        model.store().typing().type({TypedField::Name::blockText, blockID}, text);
        const auto start = threadTime();
        header->refreshNow();
        const auto read = threadTime();
        QCoreApplication::processEvents();
        work.push_back(threadTime() - start);
        reading.push_back(read - start);
        state.SetIterationTime(std::chrono::duration<double>(work.back()).count());
    }
    // The header's own reading of the section, the rest being the story-bible strip, layout and paint.
    state.counters["read_p50_ms"] = percentile(reading, 50).count();
    state.counters["p50_ms"] = percentile(work, 50).count();
    state.counters["p95_ms"] = percentile(work, 95).count();
    const auto now = model.store().findProject(project.id);
    state.counters["part_words"] = static_cast<double>(findSection(*now, part.id)->wordCount());
}
BENCHMARK(headerPerKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(400);

} // namespace
