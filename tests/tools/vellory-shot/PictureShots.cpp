/*
 * Builds three shots of an illustration block in a chapter: with its picture, with none set, and
 * with the picture's file deleted after it was stored. All three share one builder, which makes
 * the chapter in a model of its own, lets a callback prepare the picture in the store, and then
 * opens an editor page on the chapter. The callback runs before the page exists, so the page
 * starts from the prepared state. The builder then turns the event loop until the picture view has
 * settled or ten seconds have passed.
 */
#include "assistant/AssistantCatalog.h"
#include "assistant/AssistantService.h"
#include "core/AppModel.h"
#include "editor/blocks/BlockEditorController.h"
#include "editor/page/SectionPage.h"
#include "editor/pictures/IllustrationBlock.h"
#include "editor/pictures/PictureView.h"
#include "editor/row/BlockRow.h"
#include "model/tree/ProjectTree.h"
#include "store/LibraryStore.h"
#include "store/PictureOperations.h"
#include "store/SectionOperations.h"
#include "tools/vellory-shot/ModelShot.h"
#include "tools/vellory-shot/ShotViews.h"
#include "window/VelloryApp.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace vellory::shot {

namespace {

// A night harbour drawn for the shot: sky, moon, water, a quay and its lights.
std::vector<std::uint8_t> harbourPicture()
{
    QImage image(1600, 1000, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 620);
    sky.setColorAt(0, QColor(18, 28, 58));
    sky.setColorAt(1, QColor(70, 86, 120));
    painter.fillRect(0, 0, 1600, 620, sky);
    painter.setBrush(QColor(240, 234, 208));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(1220, 210), 70, 70);
    QLinearGradient sea(0, 620, 0, 1000);
    sea.setColorAt(0, QColor(34, 52, 78));
    sea.setColorAt(1, QColor(10, 16, 30));
    painter.fillRect(0, 620, 1600, 380, sea);
    // The quay spans y 560 to 630 and so covers the first 10 pixels of the water, which starts at
    // 620. It has to be painted after both gradients.
    painter.fillRect(0, 560, 700, 70, QColor(24, 24, 30));
    // Lamps stand at x 60, 170, 280, 390, 500 and 610. The next step, 720, is past the quay's end
    // at 700.
    for (int x = 60; x < 700; x += 110) {
        painter.setBrush(QColor(255, 200, 110));
        painter.drawEllipse(QPointF(x, 545), 9, 9);
        // The lamp's reflection is 60 wide and centred under it. Its alpha of 90 out of 255 lets
        // the water show through.
        painter.fillRect(x - 30, 640, 60, 4, QColor(255, 200, 110, 90));
    }
    painter.setBrush(QColor(230, 230, 225));
    painter.drawPolygon(QPolygonF({QPointF(880, 640), QPointF(1260, 640), QPointF(1210, 700), QPointF(920, 700)}));
    painter.fillRect(980, 590, 160, 50, QColor(200, 200, 195));
    painter.end();
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {encoded.begin(), encoded.end()};
}

// A chapter with a paragraph and an illustration; the illustration's picture as `image` gives it.
// On a page of its own over a model of its own, whose assistant is signed in with an account
// loaded, so that the picture button shows.
Shot illustrationShot(app::VelloryApp& app, const std::function<void(LibraryStore&, const std::string&)>& image)
{
    auto widget = withOwnModel(app, true);
    auto& model = *widget->model;
    auto& store = model.store();
    model.assistant().storeCatalog(AssistantCatalog::builtIn());
    model.assistant().storeAccount(AssistantAccount {.email = "mara@example.com", .credits = 120});

    // Made ahead of the section, because its id is needed afterwards: the callback sets the
    // picture by it and the wait below finds the row by it. The section gets a copy of the block
    // with the same id.
    auto illustration = Block::make(BlockKind::illustration,
        "Mara at the wheel at night, the harbour lights of Saltmere behind her, rain on the glass.");
    const auto section = store.sections().create(*model.projectID(), std::nullopt, std::nullopt,
        {.title = "Harbour Lights",
            .blocks = {Block::make(BlockKind::paragraph,
                           "The ferry left Saltmere at nine, as it had every night since Mara took the wheel."),
                illustration}});
    // Runs once the section is in the store, since the callbacks look the block up there, and
    // before the page is built.
    image(store, illustration.id);

    auto* controller = new app::BlockEditorController(section.id, model, widget.get());
    auto* layout = new QVBoxLayout(widget.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* page = new app::SectionPage(*controller, widget.get());
    layout->addWidget(page);
    // The picture is read in the background: shown and waited for here, so that the shot has it.
    widget->resize(900, 900);
    widget->show();
    QElapsedTimer timer;
    timer.start();
    // Settled means that there is nothing left to wait for: the picture was read, it was found
    // missing, or the view is hidden. No row or no view counts as settled too, so the wait ends at
    // once in that case.
    const auto loaded = [&] {
        auto* row = page->row(illustration.id);
        auto* view = row ? row->illustration()->pictureView() : nullptr;
        return !view || view->isHidden() || view->hasPicture() || view->isMissing();
    };
    // Each pass handles events for up to 10 milliseconds, which lets the result of the background
    // read arrive. After ten seconds the shot is taken as it stands.
    while (!loaded() && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Taken before the move, which leaves the unique pointer null.
    auto* shown = widget.get();
    return Shot {shown, std::move(widget)};
}

} // namespace

Shot illustration(app::VelloryApp& app)
{
    return illustrationShot(app, [](LibraryStore& store, const std::string& blockID) {
        store.pictures().set(blockID, harbourPicture());
    });
}

// The callback leaves the store alone, so the block has no picture when the page opens.
Shot illustrationEmpty(app::VelloryApp& app)
{
    return illustrationShot(app, [](LibraryStore&, const std::string&) {});
}

// Stores the picture as usual, then deletes only its file. The block still refers to a picture
// that is no longer on disk.
Shot illustrationMissing(app::VelloryApp& app)
{
    return illustrationShot(app, [](LibraryStore& store, const std::string& blockID) {
        store.pictures().set(blockID, harbourPicture());
        // Looked up after the picture is set, so that the block found in the project leads to the
        // new file.
        const auto project = store.findProject(store.findOwningProjectID(blockID));
        const auto file = store.resolvePictureURL(*findBlock(*project, blockID), project->id);
        std::filesystem::remove(*file);
    });
}

} // namespace vellory::shot
