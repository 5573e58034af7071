// Start-up of the windowed application, from the start-up function main calls (the application
// object is made once, as main makes it before) to the first paint of the main window, with a
// library of 100 projects of 30,000 words and with an empty one; beside it the bare load of the
// same library by the store (and the time above it), and the resident memory once the window has
// first painted.
//
// Targets: under 2 s with the 100 projects and under 250 ms above their bare load; under 300 ms
// empty; resident memory after the paint under 250 MB, empty under 100 MB.

#include "core/VelloryApplication.h"
#include "platform/tasks/ManualMainQueue.h"
#include "store/LibraryStore.h"
#include "store/ProjectStorage.h"
#include "support/EnvironmentOverride.h"
#include "support/LargeProject.h"
#include "support/TemporaryFolder.h"
#include "window/MainWindow.h"
#include "window/VelloryApp.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <fstream>

namespace {

using namespace vellory;

// Private preferences and runtime folders, and a library of `projects` projects.
struct Home {
    TemporaryFolder folder;
    testing::EnvironmentOverride environment;

    explicit Home(int projects)
    {
        std::filesystem::create_directory(folder / "runtime");
        environment.set("XDG_CONFIG_HOME", (folder / "config").string());
        environment.set("XDG_RUNTIME_DIR", (folder / "runtime").string());
        environment.set("VELLORY_LIBRARY", (folder / "library").string());
        environment.set("VELLORY_MCP_PORT", "0");
        testdata::writeLibraryOfParts(folder / "library", projects);
    }
};

double residentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Notices the first paint of any widget of the main window.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget& window)
        : window_(window)
    {
        qApp->installEventFilter(this);
    }
    ~FirstPaint() override { qApp->removeEventFilter(this); }

    bool painted() const { return painted_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget->window() == &window_)
                painted_ = true;
        }
        return false;
    }

private:
    QWidget& window_;
    bool painted_ = false;
};

using Milliseconds = std::chrono::duration<double, std::milli>;

// The store opening the library alone, the best of three.
Milliseconds bareLoad(const std::filesystem::path& library)
{
    ManualMainQueue queue;
    Milliseconds best = Milliseconds::max();
    for (int run = 0; run < 3; ++run) {
        const auto start = std::chrono::steady_clock::now();
        LibraryStore store(queue, ProjectStorage(library));
        benchmark::DoNotOptimize(store.projects().data());
        best = std::min<Milliseconds>(best, std::chrono::steady_clock::now() - start);
    }
    return best;
}

void startToFirstPaint(benchmark::State& state)
{
    Home home(static_cast<int>(state.range(0)));
    auto& queue = app::VelloryApplication::instance()->mainQueue();
    double resident = 0;
    Milliseconds total {};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        app::VelloryApp velloryApp(queue);
        FirstPaint paint(velloryApp.mainWindow());
        velloryApp.activate();
        while (!paint.painted())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        total += std::chrono::steady_clock::now() - start;
        state.PauseTiming();
        if (resident == 0)
            resident = residentMegabytes();
        state.ResumeTiming();
    }
    const auto load = bareLoad(home.folder / "library");
    state.counters["resident_MB"] = resident;
    state.counters["bare_load_ms"] = load.count();
    state.counters["above_load_ms"] = total.count() / static_cast<double>(state.iterations()) - load.count();
}
BENCHMARK(startToFirstPaint)->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
