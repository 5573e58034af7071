// The block fields' keyboard commands on a 2,000-block section: Return in block 1,000 to the caret
// in the new row and its repaint; a held Down arrow, each step to its repaint, across 100 blocks;
// Ctrl+V of 1,000 Markdown paragraphs to the caret in the last of them and its repaint.
//
// Targets: Return under 16 ms; a Down step under 8 ms; the paste under 250 ms.

#include "EditorBench.h"
#include "core/AppModel.h"
#include "core/VelloryApplication.h"
#include "editor/blocks/BlockEditorController.h"
#include "editor/blocks/BlockTextEdit.h"
#include "editor/page/SectionPage.h"
#include "editor/row/BlockRow.h"
#include "model/tree/ProjectTree.h"
#include "platform/UserDefaults.h"
#include "store/LibraryStore.h"
#include "support/LargeProject.h"
#include "widgets/Fonts.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace {

using namespace vellory;
using namespace vellory::app;
using benchkit::Milliseconds;
using benchkit::percentile;
using benchkit::threadTime;
using Clock = std::chrono::steady_clock;

// The long section of the large project, open on its page in a shown window, in a library of its
// own with the window's undo manager.
struct OpenPage : benchkit::OpenProject {
    testdata::ProjectWithEditorSections made = testdata::makeLargeProjectWithEditorSections();
    std::unique_ptr<BlockEditorController> controller;
    std::unique_ptr<QWidget> window;
    SectionPage* page = nullptr;

    OpenPage()
    {
        open(made.project, {.undo = true});
        controller = std::make_unique<BlockEditorController>(made.longSectionID, *model);
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        page = new SectionPage(*controller, window.get());
        layout->addWidget(page);
        window->resize(1000, 800);
        window->show();
        QApplication::setActiveWindow(window.get());
        benchkit::settle(*page);
    }
    ~OpenPage()
    {
        window.reset();
        controller.reset();
        model.reset();
    }

    void settle() const { benchkit::settle(*page); }
    std::string blockAt(std::size_t index) const { return controller->blocks()[index].id; }
    BlockTextEdit* focusedField() const { return qobject_cast<BlockTextEdit*>(QApplication::focusWidget()); }

    // The key, pressed in the focused field, to the end of the repaint that follows; the main
    // thread's processor time of it in `work`.
    Milliseconds press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        auto* field = focusedField();
        benchkit::PaintWatch watch(*window);
        const auto startWork = threadTime();
        const auto start = Clock::now();
        QKeyEvent down(QEvent::KeyPress, key, modifiers);
        QKeyEvent up(QEvent::KeyRelease, key, modifiers);
        QCoreApplication::sendEvent(field, &down);
        QCoreApplication::sendEvent(field, &up);
        watch.waitForPaint();
        const Milliseconds taken = Clock::now() - start;
        work = threadTime() - startWork;
        return taken;
    }

    Milliseconds work {};
};

void returnToTheCaretInTheNewRow(benchmark::State& state)
{
    OpenPage open;
    std::vector<Milliseconds> samples;
    std::vector<Milliseconds> work;
    for (auto _ : state) {
        const auto target = open.blockAt(1000);
        open.controller->focusBlock(target, Caret::at(20));
        open.settle();
        const auto taken = open.press(Qt::Key_Return);
        auto* field = open.focusedField();
        if (field == nullptr || field->blockID() != open.blockAt(1001) || field->textCursor().position() != 0)
            state.SkipWithError("the caret did not land at the start of the new block");
        samples.push_back(taken);
        work.push_back(open.work);
        state.SetIterationTime(std::chrono::duration<double>(taken).count());
        open.undo->undo();
        open.settle();
    }
    state.counters["p95_ms"] = percentile(samples, 95).count();
    state.counters["median_ms"] = percentile(samples, 50).count();
    state.counters["p95_cpu_ms"] = percentile(work, 95).count();
}
BENCHMARK(returnToTheCaretInTheNewRow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);

void heldDownAcross100Blocks(benchmark::State& state)
{
    OpenPage open;
    std::vector<Milliseconds> samples;
    std::vector<Milliseconds> work;
    for (auto _ : state) {
        open.controller->focusBlock(open.blockAt(900), Caret::start());
        open.settle();
        samples.clear();
        work.clear();
        const auto last = open.blockAt(1000);
        while (open.focusedField() != nullptr && open.focusedField()->blockID() != last) {
            samples.push_back(open.press(Qt::Key_Down));
            work.push_back(open.work);
        }
        state.SetIterationTime(std::chrono::duration<double>(percentile(samples, 95)).count());
    }
    state.counters["steps"] = static_cast<double>(samples.size());
    state.counters["p95_step_ms"] = percentile(samples, 95).count();
    state.counters["max_step_ms"] = std::max_element(samples.begin(), samples.end())->count();
    state.counters["p95_step_cpu_ms"] = percentile(work, 95).count();
}
BENCHMARK(heldDownAcross100Blocks)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void pasteOf1000Paragraphs(benchmark::State& state)
{
    OpenPage open;
    QString markdown;
    for (int i = 0; i < 1000; ++i)
        markdown += QStringLiteral("Pasted paragraph %1, with *a few* words in it.\n\n").arg(i);
    QApplication::clipboard()->setText(markdown);
    for (auto _ : state) {
        open.controller->focusBlock(open.blockAt(1000), Caret::at(10));
        open.settle();
        const auto taken = open.press(Qt::Key_V, Qt::ControlModifier);
        if (open.controller->blocks().size() != 2999)
            state.SkipWithError("the paste did not make 999 blocks");
        state.SetIterationTime(std::chrono::duration<double>(taken).count());
        state.counters["cpu_ms"] = open.work.count();
        open.undo->undo();
        open.settle();
    }
    QApplication::clipboard()->clear();
}
BENCHMARK(pasteOf1000Paragraphs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
