// Illustration pictures on the editor's page: scrolling a section of 50 illustrations, each with a
// 2400 × 1600 JPEG of its own, top to bottom while the pictures are read; the same scroll again once
// they are in memory; a picture already decoded shown by a new view.
//
// Targets: no picture work on the main thread over 4 ms (the delivery of a decoded picture, with
// the relayout it causes); the second scroll decodes nothing; the pictures kept take at most their
// displayed size × device pixel ratio (4 bytes a pixel).

#include "EditorBench.h"
#include "core/AppModel.h"
#include "core/VelloryApplication.h"
#include "editor/blocks/BlockEditorController.h"
#include "editor/page/SectionPage.h"
#include "editor/pictures/IllustrationBlock.h"
#include "editor/pictures/PictureCache.h"
#include "editor/pictures/PictureView.h"
#include "editor/row/BlockRow.h"
#include "model/tree/ProjectTree.h"
#include "platform/UserDefaults.h"
#include "store/LibraryStore.h"
#include "store/PictureOperations.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <chrono>

namespace {

using namespace vellory;
using namespace vellory::app;
using benchkit::Milliseconds;
using benchkit::Page;
using benchkit::threadTime;

constexpr int pictureCount = 50;
constexpr const char* sectionID = "sec_pctrsvwa";

// A picture of its own for each number: a gradient and a band whose place follows the number.
std::vector<std::uint8_t> photo(int number)
{
    QImage image(2400, 1600, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient fill(0, 0, 2400, 1600);
    fill.setColorAt(0, QColor::fromHsv((number * 37) % 360, 120, 200));
    fill.setColorAt(1, QColor::fromHsv((number * 37 + 90) % 360, 160, 90));
    painter.fillRect(image.rect(), fill);
    painter.fillRect(0, 30 * number, 2400, 40, QColor(250, 240, 220));
    painter.end();
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return {encoded.begin(), encoded.end()};
}

// A chapter of 50 illustrations, each a paragraph apart, with their pictures in the library.
struct Library : benchkit::OpenProject {
    Library()
    {
        Project project;
        project.id = "prj_pctrsvwa";
        project.title = "Pictures";
        Section chapter {.id = sectionID, .title = "Fifty pictures", .kind = SectionKind::chapter};
        for (int number = 0; number < pictureCount; ++number) {
            chapter.blocks.push_back(Block::make(BlockKind::paragraph,
                "The ferry left Saltmere at nine, as it had every night since Mara took the wheel."));
            chapter.blocks.push_back(
                Block::make(BlockKind::illustration, "The harbour at night, picture " + std::to_string(number)));
        }
        project.sections.push_back(chapter);
        open(project);
        int number = 0;
        for (const auto& block : chapter.blocks) {
            if (block.kind == BlockKind::illustration)
                model->store().pictures().set(block.id, photo(number++));
        }
    }
};

// Times every answer the cache hands to the views, with all it sets off there (the view's new
// height, the row's and the page's relayout): the picture work of the main thread outside painting.
class DeliveryTimer : public QObject {
public:
    explicit DeliveryTimer(PictureCache& cache)
        : cache_(cache)
    {
        cache_.installEventFilter(this);
    }
    ~DeliveryTimer() override { cache_.removeEventFilter(this); }

    Milliseconds worst {};
    int deliveries = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &cache_ || event->type() != QEvent::MetaCall)
            return false;
        const auto start = threadTime();
        cache_.removeEventFilter(this);
        QCoreApplication::sendEvent(&cache_, event);
        cache_.installEventFilter(this);
        worst = std::max(worst, threadTime() - start);
        ++deliveries;
        return true;
    }

private:
    PictureCache& cache_;
};

// Scrolls top to bottom in steps of 120 pixels, a step every 16 ms as a trackpad does, then waits
// until every picture the scroll came past has arrived.
void scrollThrough(Page& shown)
{
    auto* bar = shown.page->verticalScrollBar();
    bar->setValue(0);
    benchkit::settle(*shown.page);
    for (int value = 0; value <= bar->maximum(); value += 120) {
        bar->setValue(value);
        QElapsedTimer frame;
        frame.start();
        while (frame.elapsed() < 16)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    }
    benchkit::settle(*shown.page);
}

// The views of the page that show a picture, and the bytes its picture takes at most: the fitted
// size times the device pixel ratio, 4 bytes a pixel.
std::size_t displayedBytes(SectionPage& page)
{
    std::size_t bytes = 0;
    for (auto* view : page.findChildren<PictureView*>()) {
        if (!view->hasPicture() || view->isHidden())
            continue;
        const QSize shown = view->fitAt(view->width()).picture.size() * view->devicePixelRatioF();
        bytes += static_cast<std::size_t>(shown.width()) * static_cast<std::size_t>(shown.height()) * 4;
    }
    return bytes;
}

void scrollFiftyPictures(benchmark::State& state)
{
    Library library;
    auto& cache = PictureCache::shared();
    DeliveryTimer timer(cache);
    const auto opening = cache.decodeCount();
    Page shown(*library.model, sectionID);
    shown.window->show();
    benchkit::settle(*shown.page);
    std::size_t firstDecodes = 0;
    std::size_t secondDecodes = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        scrollThrough(shown);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        firstDecodes = cache.decodeCount() - opening;
        const auto again = cache.decodeCount();
        scrollThrough(shown);
        secondDecodes = cache.decodeCount() - again;
    }
    state.counters["worst_delivery_cpu_ms"] = timer.worst.count();
    state.counters["deliveries"] = timer.deliveries;
    state.counters["decodes_opening_and_first_scroll"] = static_cast<double>(firstDecodes);
    state.counters["decodes_second_scroll"] = static_cast<double>(secondDecodes);
    // Kept beside shown, for the pictures on screen now; every picture was decoded for the same width.
    const auto onScreen = displayedBytes(*shown.page);
    int showing = 0;
    for (auto* view : shown.page->findChildren<PictureView*>())
        showing += view->hasPicture() && !view->isHidden();
    state.counters["kept_per_picture_over_displayed"] = onScreen == 0
        ? 0.0
        : (static_cast<double>(cache.keptBytes()) / pictureCount) / (static_cast<double>(onScreen) / showing);
}
BENCHMARK(scrollFiftyPictures)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void cachedPictureShownAgain(benchmark::State& state)
{
    Library library;
    auto& cache = PictureCache::shared();
    const auto project = library.model->store().findProject(std::string("prj_pctrsvwa"));
    const auto section = findSection(*project, sectionID);
    const auto file = library.model->store().resolvePictureURL(section->blocks[1], project->id);
    {
        PictureView first(360);
        first.resize(648, 80);
        first.setFile(file);
        while (!first.hasPicture() && !first.isMissing())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    const auto before = cache.decodeCount();
    for (auto _ : state) {
        PictureView again(360);
        again.resize(648, 80);
        again.setFile(file);
        benchmark::DoNotOptimize(again.hasPicture());
    }
    state.counters["decodes"] = static_cast<double>(cache.decodeCount() - before);
}
BENCHMARK(cachedPictureShownAgain)->Unit(benchmark::kMicrosecond);

} // namespace
