// Keystrokes into the fields that are not a block's text, in the real main window (menus, sidebar,
// header bar, inspector) at 1200 × 760: a chapter's title and synopsis on its page, an entry's name
// on its page and the project's synopsis on the overview, in the 150,000-word project beside the
// same in a 2,000-word project. Each key (a letter, then Backspace, in turn) is timed to the end of
// the window's repaint that follows it; the p95 of 400 keys in each, and the main thread's own time.
//
// Target: for each field, the p95 in the large project within 1.5 × that in the small one.

#include "EditorBench.h"
#include "editor/header/SectionHeader.h"
#include "editor/page/DeferredSectionEditor.h"
#include "model/tree/ProjectTree.h"
#include "overview/Page.h"
#include "overview/entry/EntryView.h"
#include "overview/project/OverviewView.h"
#include "support/LargeProject.h"
#include "widgets/BoxEditor.h"
#include "widgets/EditableTitle.h"
#include "widgets/GrowingTextEdit.h"
#include "window/DetailView.h"
#include "window/MainWindow.h"
#include "window/RootView.h"

#include <benchmark/benchmark.h>

#include <QTest>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace vellory;
using namespace vellory::app;
using benchkit::KeystrokeTimes;

enum class Field { sectionTitle, sectionSynopsis, entryName, projectSynopsis };
constexpr std::array fields {
    Field::sectionTitle, Field::sectionSynopsis, Field::entryName, Field::projectSynopsis};

// The project open in the main window, as the author has it after choosing it.
struct Window : benchkit::OpenProject {
    Project project;
    std::unique_ptr<MainWindow> window;

    explicit Window(Project made)
        : project(std::move(made))
    {
        open(project);
        window = std::make_unique<MainWindow>(*model);
        window->resize(1200, 760);
        window->show();
        QApplication::setActiveWindow(window.get());
        if (!QTest::qWaitForWindowExposed(window.get()))
            throw std::runtime_error("the window did not show");
        settle();
    }
    ~Window() { window.reset(); }

    static void settle()
    {
        for (int pass = 0; pass < 5; ++pass) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
    // The detail pane's page once it is the one asked for.
    template<class View> View& shown(const std::function<bool(View&)>& ready) const
    {
        for (;;) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            auto* view = qobject_cast<View*>(window->rootView().detail()->content());
            if (view && ready(*view)) {
                settle();
                return *view;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }
    // The chapter in the middle of the outline.
    std::string chapterID() const
    {
        std::vector<std::string> chapters;
        for (const auto& row : flatSections(project))
            if (row.section.kind == SectionKind::chapter)
                chapters.push_back(row.section.id);
        return chapters.at(chapters.size() / 2);
    }

    // The field, open and focused, its caret at the end.
    GrowingTextEdit& openField(Field field)
    {
        GrowingTextEdit* opened = nullptr;
        switch (field) {
        case Field::sectionTitle:
        case Field::sectionSynopsis: {
            const auto id = chapterID();
            model->setSelection(SidebarItem::section(id));
            auto& editor = shown<DeferredSectionEditor>([&](DeferredSectionEditor& shown) {
                return shown.sectionID() == id && shown.page() && !shown.page()->isMeasuring();
            });
            auto& header = *editor.page()->header();
            if (field == Field::sectionTitle) {
                header.title().beginEditing();
                opened = header.title().field();
            } else {
                opened = header.synopsis();
            }
            break;
        }
        case Field::entryName: {
            const auto id = project.entries[project.entries.size() / 2].id;
            model->setSelection(SidebarItem::entry(id));
            auto& view = shown<EntryView>([&](EntryView& shown) { return shown.entryID() == id; });
            view.page()->editableTitle()->beginEditing();
            opened = view.page()->editableTitle()->field();
            break;
        }
        case Field::projectSynopsis: {
            model->setSelection(SidebarItem::overview());
            opened = shown<OverviewView>([](OverviewView&) { return true; }).synopsisEditor();
            break;
        }
        }
        opened->setFocus(Qt::MouseFocusReason);
        opened->moveCursor(QTextCursor::End);
        settle();
        return *opened;
    }
};

// Each key, a letter or Backspace in turn, timed to the end of the window's repaint that follows
// it, and in the main thread's own time.
void pressKeys(GrowingTextEdit& field, QWidget& window, int keys,
    std::vector<benchkit::Milliseconds>& samples, std::vector<benchkit::Milliseconds>& work)
{
    benchkit::PaintWatch watch(window);
    for (int key = 0; key < keys; ++key) {
        watch.reset();
        const auto start = std::chrono::steady_clock::now();
        const auto startWork = benchkit::threadTime();
        benchkit::pressKey(field, key % 2 == 0);
        watch.waitForPaint();
        samples.push_back(std::chrono::steady_clock::now() - start);
        work.push_back(benchkit::threadTime() - startWork);
    }
}

// Each field's keystrokes in the large project and in the small one, measured once for all the
// benchmarks: both windows open side by side, the two measured in turn, four rounds of 100 keys
// each, so that what else the machine runs weighs on both alike.
struct Figures {
    std::map<Field, KeystrokeTimes> large;
    std::map<Field, KeystrokeTimes> small;
};

const Figures& figures()
{
    static const Figures measured = [] {
        // 40 paragraphs of 50 words in 2 chapters of 2 scenes; 10 entries.
        Window small(testdata::makeLargeProject(
            {.parts = 1, .chaptersPerPart = 2, .scenesPerChapter = 2, .paragraphs = 40, .entries = 10}));
        Window large(testdata::makeLargeProject());
        struct Samples {
            std::vector<benchkit::Milliseconds> time;
            std::vector<benchkit::Milliseconds> work;
        };
        std::map<std::pair<Field, bool>, Samples> samples;
        for (int round = 0; round < 5; ++round) {
            for (const auto field : fields) {
                for (auto* opened : {&small, &large}) {
                    QApplication::setActiveWindow(opened->window.get());
                    auto& typed = opened->openField(field);
                    auto& kept = samples[{field, opened == &large}];
                    std::vector<benchkit::Milliseconds> warming;
                    // The first round warms the caches of both.
                    pressKeys(typed, *opened->window, round == 0 ? 100 : 20, round == 0 ? warming : kept.time,
                        round == 0 ? warming : kept.work);
                    if (round > 0)
                        pressKeys(typed, *opened->window, 80, kept.time, kept.work);
                    // What the typing left for its pause (the names searched again) runs before the other
                    // window's turn.
                    QTest::qWait(400);
                }
            }
        }
        Figures figures;
        for (const auto& [key, kept] : samples) {
            const KeystrokeTimes times {
                benchkit::percentile(kept.time, 95), benchkit::percentile(kept.work, 95)};
            (key.second ? figures.large : figures.small)[key.first] = times;
        }
        return figures;
    }();
    return measured;
}

void keystrokeInField(benchmark::State& state, Field field)
{
    const auto& large = figures().large.at(field);
    const auto& small = figures().small.at(field);
    for (auto _ : state)
        state.SetIterationTime(std::chrono::duration<double>(large.p95).count());
    state.counters["p95_150000_words_ms"] = large.p95.count();
    state.counters["p95_2000_words_ms"] = small.p95.count();
    state.counters["ratio"] = large.p95.count() / small.p95.count();
    state.counters["p95_cpu_150000_words_ms"] = large.p95Work.count();
    state.counters["p95_cpu_2000_words_ms"] = small.p95Work.count();
    state.counters["cpu_ratio"] = large.p95Work.count() / small.p95Work.count();
}

BENCHMARK_CAPTURE(keystrokeInField, sectionTitle, Field::sectionTitle)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(keystrokeInField, sectionSynopsis, Field::sectionSynopsis)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(keystrokeInField, entryName, Field::entryName)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(keystrokeInField, projectSynopsis, Field::projectSynopsis)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
