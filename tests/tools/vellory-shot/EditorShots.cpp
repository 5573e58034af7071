/*
 * Builds shots of the section editor: its rows at the usual and a larger text size, a page with
 * many kinds of block, and the loading skeleton. All of them work on the app's shared model, which
 * openNightFerry points at the first project in the store. Settings and new sections go in before
 * the widget is made, and shotOf then hands the widget over to the Shot.
 */
#include "core/AppModel.h"
#include "core/EditorSettings.h"
#include "editor/blocks/BlockEditorController.h"
#include "editor/page/SectionPage.h"
#include "editor/page/SectionSkeleton.h"
#include "model/tree/ProjectTree.h"
#include "store/LibraryStore.h"
#include "store/SectionOperations.h"
#include "tools/vellory-shot/ShotViews.h"
#include "widgets/ReduceMotion.h"
#include "window/VelloryApp.h"

#include <QVBoxLayout>

namespace vellory::shot {

namespace {

// The Night Ferry's chapter "The Last Crossing" (tests/fixtures/night-ferry.json).
constexpr const char* lastCrossing = "sec_aaaaaaaa";

// A section's page on its own, with the controller it needs.
std::unique_ptr<QWidget> pageOf(app::AppModel& model, const std::string& sectionID)
{
    // The outer widget is the parent of both the controller and the page, so returning this one
    // pointer keeps everything the page needs alive.
    auto page = std::make_unique<QWidget>();
    auto* controller = new app::BlockEditorController(sectionID, model, page.get());
    auto* layout = new QVBoxLayout(page.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new app::SectionPage(*controller, page.get()));
    return page;
}

Shot shotOf(std::unique_ptr<QWidget> widget)
{
    // The raw pointer is saved first, since the move leaves widget null.
    auto* shown = widget.get();
    return Shot {shown, std::move(widget)};
}

// The project is chosen by position, not by name: the fixture has to be first in the store, and
// the store must not be empty.
app::AppModel& openNightFerry(app::VelloryApp& app)
{
    auto& model = app.model();
    model.setProjectID(model.store().projects().front().id);
    return model;
}

} // namespace

Shot editorRows(app::VelloryApp& app)
{
    auto& model = openNightFerry(app);
    return shotOf(pageOf(model, lastCrossing));
}

Shot editorRowsAtSize20(app::VelloryApp& app)
{
    auto& model = openNightFerry(app);
    // Set before the page is built, so that the rows are laid out at this size from the start. It
    // goes into the shared model's preferences and is not put back here.
    model.preferences().set(app::EditorSettings::fontSizeKey, 20.0);
    return shotOf(pageOf(model, lastCrossing));
}

Shot editorKinds(app::VelloryApp& app)
{
    auto& model = openNightFerry(app);
    auto& store = model.store();
    std::vector<Block> blocks;
    // The order here is the order on the page. The scene break has no text, and the last paragraph
    // is empty on purpose of the table, to include a text row with nothing in it.
    const std::pair<BlockKind, const char*> kinds[] = {
        {BlockKind::heading, "The crossing"},
        {BlockKind::standfirst, "One ferry, one pilot, one passenger too many."},
        {BlockKind::paragraph,
            "The ferry left Saltmere at nine, as it had every night since Mara took the wheel."},
        {BlockKind::quote, "Nobody crosses in winter, the harbour master said, and nobody comes back."},
        {BlockKind::pullQuote, "Eleven tickets, twelve coats."},
        {BlockKind::illustration, "Mara at the wheel at night, the harbour lights behind her."},
        {BlockKind::sceneBreak, ""},
        {BlockKind::note, "Check the timetable of the last ferry."},
        {BlockKind::paragraph, ""},
    };
    for (const auto& [kind, text] : kinds)
        blocks.push_back(Block::make(kind, text));
    // value() throws if no project is open, so openNightFerry has to run first. The section is
    // added to the shared store and stays there after the shot is built.
    const auto section = store.sections().create(
        model.projectID().value(), std::nullopt, std::nullopt, {.title = "Every kind", .blocks = blocks});
    return shotOf(pageOf(model, section.id));
}

Shot editorSkeleton(app::VelloryApp& app)
{
    // Still, so that every shot is the same.
    app::ReduceMotion::instance().setOverride(true);
    auto& model = openNightFerry(app);
    const auto project = model.store().findProject(model.projectID());
    // The skeleton is built from the real section and the model's defaults, with no controller, so
    // unlike the other shots this one does not go through pageOf.
    return shotOf(
        std::make_unique<app::SectionSkeleton>(findSection(*project, lastCrossing), model.defaults()));
}

} // namespace vellory::shot
