// The overview page on a long novel: a project of 200 sections (8 parts of 4 chapters of 5 scenes),
// 150,000 words and a picture on every fourth scene. Its first show to the first paint; one synopsis
// keystroke through the store to the updated page; one block edit in one section as an MCP client
// makes it, to the updated page; and how many thumbnail loads those updates started.
//
// Targets: first show under 150 ms, synopsis keystroke under 5 ms, block edit under 8 ms,
// thumbnail loads caused by updates: none.

#include "EditorBench.h"
#include "core/AppModel.h"
#include "core/VelloryApplication.h"
#include "model/tree/ProjectTree.h"
#include "overview/project/OverviewView.h"
#include "platform/UserDefaults.h"
#include "sections/ThumbnailLoader.h"
#include "store/BlockOperations.h"
#include "store/LibraryStore.h"
#include "support/LargeProject.h"
#include "widgets/BoxEditor.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <QKeyEvent>

#include <algorithm>
#include <chrono>

namespace {

using namespace vellory;
using namespace vellory::app;
using benchkit::PaintWatch;
using Clock = std::chrono::steady_clock;

std::string pictureBytes(const QColor& color)
{
    QImage image(1600, 1000, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// A large project in a library of its own, open in a model with the window's undo manager.
struct Library : benchkit::OpenProject {
    Project project;

    explicit Library(testdata::LargeProjectShape shape)
    {
        const auto storage = this->storage();
        const auto projectID = testdata::numberedID("prj", 0);
        if (shape.pictureEvery > 0)
            for (const auto color : {Qt::red, Qt::darkCyan, Qt::darkYellow, Qt::darkMagenta})
                shape.pictureFiles.push_back(storage.importImage(pictureBytes(color), "png", projectID));
        project = testdata::makeLargeProject(shape);
        open(project, {.undo = true});
    }

    Project current() const { return *store().findProject(project.id); }
};

// Never destroyed: the model must not outlive the application object's queue at exit.
Library& overviewLibrary()
{
    static Library* const library = new Library(
        {.parts = 8, .chaptersPerPart = 4, .scenesPerChapter = 5, .paragraphs = 3000, .pictureEvery = 4});
    return *library;
}

// Until the page has painted and what that queued has run.
void showAndPaint(QWidget& view)
{
    PaintWatch watch(view);
    view.resize(1200, 900);
    view.show();
    watch.waitForPaint();
}

void typeInto(QWidget& field, QChar letter)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(letter));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QString(letter));
    QCoreApplication::sendEvent(&field, &press);
    QCoreApplication::sendEvent(&field, &release);
}

// The step, then the event loop until the page has painted again.
template <typename Step>
double toRepaint(QWidget& view, Step step)
{
    PaintWatch watch(view);
    const auto start = Clock::now();
    step();
    watch.waitForPaint();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void overviewFirstShow(benchmark::State& state)
{
    auto& library = overviewLibrary();
    const auto project = library.current();
    for (auto _ : state) {
        ThumbnailLoader::shared().clearCache();
        const auto start = Clock::now();
        OverviewView view(*library.model, project);
        showAndPaint(view);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        ThumbnailLoader::shared().waitForWorkers();
        QCoreApplication::processEvents();
    }
    state.counters["sections"] = double(flatSections(project).size());
    state.counters["words"] = double(project.wordCount());
}
BENCHMARK(overviewFirstShow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The overview shown with its grid in view, its thumbnails loaded: what the updates then start.
struct ShownOverview {
    Library& library = overviewLibrary();
    OverviewView view {*library.model, library.current()};
    std::uint64_t loadsBefore = 0;

    ShownOverview()
    {
        showAndPaint(view);
        view.resize(1200, 6000);
        for (int pass = 0; pass < 5; ++pass)
            QCoreApplication::processEvents();
        ThumbnailLoader::shared().waitForWorkers();
        QCoreApplication::processEvents();
        loadsBefore = ThumbnailLoader::shared().loadsStarted();
    }
    double loadsSince() const { return double(ThumbnailLoader::shared().loadsStarted() - loadsBefore); }
};

void overviewSynopsisKeystroke(benchmark::State& state)
{
    ShownOverview shown;
    auto& editor = *shown.view.synopsisEditor();
    editor.setFocus();
    int typed = 0;
    for (auto _ : state)
        state.SetIterationTime(toRepaint(shown.view, [&] { typeInto(editor, QChar(u'a' + typed++ % 26)); }));
    state.counters["thumbnailLoads"] = shown.loadsSince();
}
BENCHMARK(overviewSynopsisKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

void overviewClientBlockEdit(benchmark::State& state)
{
    ShownOverview shown;
    const auto rows = flatSections(shown.library.current());
    // The first section with text from the middle of the book on (parts and chapters may have none).
    const auto withText = std::find_if(rows.begin() + static_cast<std::ptrdiff_t>(rows.size() / 2), rows.end(),
        [](const FlatSection& row) { return !row.section.blocks.empty(); });
    if (withText == rows.end()) {
        state.SkipWithError("no section with text");
        return;
    }
    const auto blockID = withText->section.blocks.back().id;
    int edits = 0;
    for (auto _ : state) {
        // Every other edit adds a word, so the facts, the card and its ancestors' counts change.
        const auto text = "The tide turned at " + std::to_string(edits) + (edits % 2 ? " past midnight." : " midnight.");
        ++edits;
        state.SetIterationTime(
            toRepaint(shown.view, [&] { shown.library.store().blocks().setText(blockID, text); }));
    }
    state.counters["thumbnailLoads"] = shown.loadsSince();
}
BENCHMARK(overviewClientBlockEdit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace
