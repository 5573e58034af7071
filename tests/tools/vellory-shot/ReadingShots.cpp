/*
 * Builds the shot of a part in the reading view, with an illustration added to one of its
 * chapters. The picture is painted in code, stored with a new block behind the chapter's first
 * one, and decoded into the shared cache before the view is made. That order lets the view find
 * the pixels ready instead of waiting for a background read. The view sits in a scroll area that
 * the returned shot owns.
 */
#include "core/AppModel.h"
#include "editor/pictures/PictureCache.h"
#include "editor/reading/ReadingTextView.h"
#include "editor/reading/ReadingView.h"
#include "model/tree/ProjectTree.h"
#include "store/BlockOperations.h"
#include "store/LibraryStore.h"
#include "tools/vellory-shot/ShotViews.h"
#include "widgets/Palette.h"
#include "window/VelloryApp.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vellory::shot {

namespace {

// The Night Ferry's part "Part One" and its chapter "The Last Crossing" (tests/fixtures/night-ferry.json).
constexpr const char* partOne = "sec_aaaaaaac";
// The chapter that receives the illustration. It needs at least one block, as the new one is
// placed after its first.
constexpr const char* lastCrossing = "sec_aaaaaaaa";

// A harbour at dusk, drawn: a sky going dark over the water, a pier and its lamps.
std::vector<std::uint8_t> harbourPicture()
{
    QImage image(1600, 900, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 560);
    sky.setColorAt(0, QColor(0x1d, 0x2a, 0x44));
    sky.setColorAt(1, QColor(0xd9, 0x8c, 0x5f));
    painter.fillRect(QRect(0, 0, 1600, 560), sky);
    QLinearGradient sea(0, 560, 0, 900);
    sea.setColorAt(0, QColor(0x2b, 0x3d, 0x55));
    sea.setColorAt(1, QColor(0x0e, 0x16, 0x24));
    painter.fillRect(QRect(0, 560, 1600, 340), sea);
    // The pier's deck is 40 high from y 520, so it ends exactly at the waterline, 560.
    painter.fillRect(QRect(900, 520, 700, 40), QColor(0x1a, 0x14, 0x12));
    // Lamp posts stand at x 960, 1120, 1280 and 1440; 1600 is the picture's edge and is left out.
    // Each post runs from y 430 to 520, where the deck begins, and x + 3 centres the lamp on its 6
    // pixels.
    for (int x = 960; x < 1600; x += 160) {
        painter.fillRect(QRect(x, 430, 6, 90), QColor(0x1a, 0x14, 0x12));
        painter.setBrush(QColor(0xff, 0xd8, 0x8a));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(x + 3, 426), 9, 9);
    }
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {bytes.begin(), bytes.end()};
}

// Until the cache holds the picture's pixels and size, so the shot shows it.
void decodeAhead(const std::filesystem::path& file)
{
    // The reading view has to draw from this same shared cache, or decoding ahead would gain
    // nothing.
    auto& cache = app::PictureCache::shared();
    bool done = false;
    QObject context;
    // The answer is ignored: the request is made for what it leaves in the cache.
    cache.requestSize(file, &context, [](const std::optional<QSize>&) {});
    // The harbour's 1600 by 900 pixels fit within this size. The flag is set whatever the result
    // holds, so a failed read that is reported ends the wait as well.
    cache.request(file, QSize(4096, 4096), &context, [&done](const auto&) { done = true; });
    QElapsedTimer waited;
    waited.start();
    // Only the request for pixels is waited for, and for ten seconds at most. The callback writes
    // to a local variable, so the events that deliver it must be handled here, before the function
    // returns.
    while (!done && waited.elapsed() < 10'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

Shot readingPart(app::VelloryApp& app)
{
    auto& model = app.model();
    auto& store = model.store();
    // The fixture's project is the first in the store. It is opened before anything else because
    // the lookups below go by the model's current project.
    model.setProjectID(store.projects().front().id);
    const auto project = store.findProject(model.projectID());
    const auto chapter = findSection(*project, lastCrossing);
    const auto picture = harbourPicture();
    const auto illustration = store.blocks().insertIllustration(
        "The ferry at the pier at dusk, its lamps lit.", std::span<const std::uint8_t>(picture), std::nullopt,
        BlockPlacement::after(chapter->blocks.front().id));
    // The file exists only once the block has been inserted, and the view must not be built until
    // the decoding is over.
    decodeAhead(*store.resolvePictureURL(illustration, *model.projectID()));

    // The page's column: its body margins, the text column moved left by the view's own padding.
    auto page = std::make_unique<QScrollArea>();
    page->setFrameShape(QFrame::NoFrame);
    // The content follows the scroll area's width, so the text wraps to the size of the shot.
    page->setWidgetResizable(true);
    auto* content = new QWidget;
    app::Palette::setFill(*content, app::Palette::paper());
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(60 - app::ReadingView::leadingPadding, 28, 40, 40);
    layout->addWidget(new app::ReadingView(model, partOne));
    // Takes up the spare height, so that a short part stays at the top of the page.
    layout->addStretch(1);
    page->setWidget(content);
    auto* shown = page.get();
    return Shot {shown, std::move(page)};
}

} // namespace vellory::shot
