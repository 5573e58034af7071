// Keystrokes into the fields that are not a block's text, in the real main window (menus, sidebar,
// header bar, inspector) at 1200 × 760: a chapter's title and synopsis on its page, an entry's name
// on its page and the project's synopsis on the overview, in the 150,000-word project beside the
// same in a 2,000-word project. Each key (a letter, then Backspace, in turn) is timed to the end of
// the window's repaint that follows it; the p95 of 400 keys, and the main thread's own time.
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

// Each field's keystrokes in the large project and in the small one, measured once for all the
// benchmarks: one window at a time, each field first warmed with a few keys.
struct Figures {
    std::map<Field, KeystrokeTimes> large;
    std::map<Field, KeystrokeTimes> small;
};

std::map<Field, KeystrokeTimes> measure(Project project)
{
    Window opened(std::move(project));
    std::map<Field, KeystrokeTimes> times;
    for (const auto field : fields) {
        auto& typed = opened.openField(field);
        for (int key = 0; key < 20; ++key)
            benchkit::pressKey(typed, key % 2 == 0);
        Window::settle();
        times[field] = benchkit::keystrokeP95(typed, *opened.window);
        Window::settle();
    }
    return times;
}

const Figures& figures()
{
    static const Figures measured = [] {
        Figures figures;
        // 40 paragraphs of 50 words in 2 chapters of 2 scenes; 10 entries.
        figures.small = measure(testdata::makeLargeProject(
            {.parts = 1, .chaptersPerPart = 2, .scenesPerChapter = 2, .paragraphs = 40, .entries = 10}));
        figures.large = measure(testdata::makeLargeProject());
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
