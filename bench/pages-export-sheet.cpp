// The export sheet's preview of a 400-page book printed on sheets: the plan itself, as the preview's
// worker makes it; and, in the sheet, ten quick changes of its options: the time from the last one
// to its preview on screen, and the longest the main thread was held meanwhile.
//
// Targets: the plan under 2 s; the last change shown within 1.2 times one plan; no main-thread stall
// of 16 ms or more.

#include "EditorBench.h"
#include "book/ExportPrintSection.h"
#include "book/ExportSheet.h"
#include "core/AppModel.h"
#include "core/VelloryApplication.h"
#include "export/ExportOptions.h"
#include "export/Exporter.h"
#include "export/pdf/PDFRenderer.h"
#include "platform/UserDefaults.h"
#include "store/LibraryStore.h"
#include "support/LargeProject.h"
#include "widgets/Toggle.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

using namespace vellory;
using Clock = std::chrono::steady_clock;

// An identifier of the kind the application makes, so that the book can be saved under it.
const std::string bookID = testdata::numberedID("prj", 400);

// The long novel cut to about 400 pages of A5.
Project longBook()
{
    Project project = testdata::makeLargeProject();
    project.id = bookID;
    project.page = PageSetup {.trim = TrimSize::a5};
    project.sections = CowList<Section>(std::vector<Section>(project.sections.begin(), project.sections.begin() + 3));
    return project;
}

ExportOptions onSheets()
{
    auto options = ExportOptions::defaults(ProjectKind::novel);
    options.format = ExportFormat::pdf;
    options.printAs = PrintAs::sheets;
    return options;
}

void previewPlan(benchmark::State& state)
{
    PDFRenderer::prepareFonts();
    const Project project = longBook();
    const ExportOptions options = onSheets();
    std::int64_t pages = 0;
    for (auto _ : state)
        pages = Exporter::previewPlan(project, options).pageCount();
    state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(previewPlan)->Unit(benchmark::kMillisecond)->Iterations(3);

// The book in a private library, its model and an export sheet on it.
struct OpenSheet : benchkit::OpenProject {
    std::unique_ptr<app::ExportSheet> sheet;

    OpenSheet()
    {
        open(longBook(), {.settings = [](UserDefaults& defaults) { onSheets().save(bookID, defaults); }});
        sheet = std::make_unique<app::ExportSheet>(*model, *model->store().findProject(bookID), std::nullopt);
        sheet->show();
    }

    // Runs the event loop until the sheet has no plan to make; the longest gap between two turns.
    Clock::duration settle() const
    {
        Clock::duration longest {};
        auto last = Clock::now();
        while (sheet->planning()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            const auto now = Clock::now();
            longest = std::max(longest, now - last);
            last = now;
        }
        QCoreApplication::processEvents();
        return std::max(longest, Clock::now() - last);
    }
};

void tenQuickChanges(benchmark::State& state)
{
    OpenSheet opened;
    opened.settle();
    double plan = 0;
    {
        const auto start = Clock::now();
        Exporter::previewPlan(*opened.model->store().findProject(bookID), onSheets());
        plan = std::chrono::duration<double>(Clock::now() - start).count();
    }
    double toShown = 0;
    double stall = 0;
    for (auto _ : state) {
        auto* creep = opened.sheet->printSection()->creepToggle();
        Clock::duration longest {};
        auto last = Clock::now();
        for (int change = 0; change < 10; ++change) {
            creep->click();
            // A change now and then as the author clicks, the events handled between them.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            const auto now = Clock::now();
            longest = std::max(longest, now - last);
            last = now;
        }
        const auto lastChange = Clock::now();
        longest = std::max(longest, opened.settle());
        toShown = std::chrono::duration<double>(Clock::now() - lastChange).count();
        stall = std::chrono::duration<double, std::milli>(longest).count();
    }
    state.counters["plan_s"] = plan;
    state.counters["last_change_to_shown_s"] = toShown;
    state.counters["ratio_to_plan"] = toShown / plan;
    state.counters["longest_stall_ms"] = stall;
}
BENCHMARK(tenQuickChanges)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
