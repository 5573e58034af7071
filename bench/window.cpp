// The main window's relayout when the window is resized: the shown pane widths worked out again
// and the panes and dividers placed (with the panes' own resize), beside the whole window's resize
// as Qt delivers it (the menu bar included).
//
// Target: the relayout of the panes under 0.1 ms.

#include "OpenProject.h"
#include "core/AppModel.h"
#include "core/VelloryApplication.h"
#include "platform/UserDefaults.h"
#include "store/SampleData.h"
#include "window/MainWindow.h"
#include "window/RootView.h"

#include <benchmark/benchmark.h>

#include <QTest>

#include <memory>
#include <stdexcept>

namespace {

using namespace vellory;

// The sample in a private library, its model and its main window, shown with a chapter open.
struct Window : benchkit::OpenProject {
    std::unique_ptr<app::MainWindow> window;

    Window()
    {
        const auto sample = SampleData::project();
        open(sample, {.select = false});
        model->setSelection(app::SidebarItem::section(sample.sections[0].children[0].id));
        window = std::make_unique<app::MainWindow>(*model);
        window->resize(1200, 760);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            throw std::runtime_error("the window did not show");
    }
};

// The content resized: its resize event places the header and the panes, whose own resize events
// follow; nothing in them is rebuilt.
void relayoutPanes(benchmark::State& state)
{
    Window opened;
    auto& root = opened.window->rootView();
    int width = root.width();
    for (auto _ : state) {
        width = width == 1200 ? 1260 : 1200;
        root.resize(width, root.height());
    }
}
BENCHMARK(relayoutPanes)->Unit(benchmark::kMicrosecond);

void resizeWindow(benchmark::State& state)
{
    Window opened;
    int width = 1200;
    for (auto _ : state) {
        width = width == 1200 ? 1260 : 1200;
        opened.window->resize(width, 760);
    }
}
BENCHMARK(resizeWindow)->Unit(benchmark::kMicrosecond);

} // namespace
