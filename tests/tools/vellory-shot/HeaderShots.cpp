/*
 * Makes two shots of the header of one chapter, the first alone on paper with its word target
 * alert open, the second in the main window. Both open the first project and store the word target
 * before the header is made or the chapter selected.
 */
#include "core/AppModel.h"
#include "editor/blocks/BlockEditorController.h"
#include "editor/header/SectionHeader.h"
#include "editor/header/WordTargetAlert.h"
#include "store/LibraryStore.h"
#include "store/SectionOperations.h"
#include "tools/vellory-shot/ShotViews.h"
#include "widgets/Palette.h"
#include "window/MainWindow.h"
#include "window/VelloryApp.h"

#include <QVBoxLayout>

namespace vellory::shot {

namespace {

// The Night Ferry's chapter "The Last Crossing" (tests/fixtures/night-ferry.json).
constexpr const char* lastCrossing = "sec_aaaaaaaa";

} // namespace

Shot sectionWordTarget(app::VelloryApp& app)
{
    auto& model = app.model();
    model.setProjectID(model.store().projects().front().id);
    model.store().sections().setWordTarget(lastCrossing, 4000);
    auto view = std::make_unique<QWidget>();
    app::Palette::setFill(*view, app::Palette::paper());
    // The header is built on the controller, so the controller is made first and has to live as
    // long.
    auto* controller = new app::BlockEditorController(lastCrossing, model, view.get());
    auto* header = new app::SectionHeader(model, *controller, lastCrossing);
    auto* layout = new QVBoxLayout(view.get());
    layout->setContentsMargins(0, 32, 0, 0);
    layout->addWidget(header);
    layout->addStretch(1);
    header->editWordTarget();
    auto* shown = view.get();
    // The alert is asked for only now, after editWordTarget has run; moving the view leaves the
    // header in place.
    return Shot {shown, std::move(view), header->wordTargetAlert()};
}

// An empty wordTarget is passed on as it is, for a header without a target.
Shot sectionHeaderInWindow(app::VelloryApp& app, std::optional<std::int64_t> wordTarget)
{
    auto& model = app.model();
    model.setProjectID(model.store().projects().front().id);
    model.store().sections().setWordTarget(lastCrossing, wordTarget);
    addResolvedComment(model);
    model.setSelection(app::SidebarItem::section(lastCrossing));
    return Shot {&app.mainWindow()};
}

} // namespace vellory::shot
