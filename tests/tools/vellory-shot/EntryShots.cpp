/*
 * Builds shots of entry pages and of a section's entry links by first editing the library through
 * the store's operations and then putting a view on the result. The entry shots end in entryPage,
 * which reads the first project from the store again, so their edits have to be made before that
 * call. Entries and sections are picked by position, so the shots rely on the order in which the
 * library holds them.
 */
#include "core/AppModel.h"
#include "model/tree/ProjectTree.h"
#include "overview/Page.h"
#include "overview/entry/EntryImagesBox.h"
#include "overview/entry/EntryView.h"
#include "overview/entry/SectionEntryLinks.h"
#include "store/BlockOperations.h"
#include "store/EntryOperations.h"
#include "store/LibraryStore.h"
#include "tools/vellory-shot/ShotPictures.h"
#include "tools/vellory-shot/ShotViews.h"
#include "widgets/Palette.h"
#include "widgets/PillButton.h"
#include "window/VelloryApp.h"

#include <QVBoxLayout>

namespace vellory::shot {

namespace {

// The entry must exist in the first project, as the result of findEntry is dereferenced without a
// test.
Shot entryPage(app::VelloryApp& app, const std::string& entryID)
{
    auto& store = app.model().store();
    const auto project = store.projects().front();
    auto view = std::make_unique<app::EntryView>(app.model(), project, *findEntry(project, entryID));
    // Taken before the move, which hands over ownership but leaves the widget where it is.
    auto* shown = view.get();
    return Shot {shown, std::move(view)};
}

} // namespace

Shot entryImages(app::VelloryApp& app)
{
    auto& store = app.model().store();
    const auto project = store.projects().front();
    // A reference into the local copy of the project, so it holds while the store changes below.
    const auto& mara = project.entries[0];
    const std::pair<ShotPicture, const char*> pictures[] = {
        {ShotPicture::harbour, "Saltmere at first light"},
        {ShotPicture::ferry, "The ferry, from an old postcard"},
        {ShotPicture::portrait, "Mara, as the passengers remember her"},
    };
    std::vector<EntryImage> images;
    for (const auto& [picture, caption] : pictures) {
        auto image = store.entries().addImage(mara.id, shotPicturePNG(picture), "png", caption);
        images.push_back(image);
    }
    // Only the file of the second image, the ferry, is deleted; its record stays, so the page has
    // an image to show whose file is gone.
    std::filesystem::remove(*store.resolveAssetURL(images[1], project.id));
    auto shot = entryPage(app, mara.id);
    auto* view = static_cast<app::EntryView*>(shot.widget);
    view->resize(900, 900);
    view->show();
    view->page()->ensureWidgetVisible(view->imagesBox(), 0, 0);
    // This call comes last and so decides the final scroll position, with 40 pixels of vertical
    // margin around the button.
    view->page()->ensureWidgetVisible(view->imagesBox()->addButton(), 0, 40);
    return shot;
}

Shot entryCharacter(app::VelloryApp& app)
{
    auto& store = app.model().store();
    const auto project = store.projects().front();
    const auto& mara = project.entries[0];
    // The relations run both ways, from Mara and to her, and the second has an empty label.
    store.entries().relate(mara.id, project.entries[1].id, "lives in");
    store.entries().relate(project.entries[2].id, mara.id, "");
    store.entries().update(mara.id,
        EntryUpdate().set<&CodexEntry::aliases>(std::vector<std::string> {"the ferrywoman", "Venn"}), false);
    // Far Shore names her without a link, twice.
    const auto farShore = flatSections(project).back().id();
    // The text uses both aliases set above, and "The ferrywoman" differs from its alias in the
    // capital.
    store.blocks().insert({Block {.id = "blk_farshore",
                              .kind = BlockKind::paragraph,
                              .text = std::string("Venn tied up at the far shore. The ferrywoman waited.")}},
        farShore, std::nullopt);
    return entryPage(app, mara.id);
}

Shot sectionLinks(app::VelloryApp& app)
{
    auto& store = app.model().store();
    const auto project = store.projects().front();
    const auto chapter = flatSections(project).at(1).section;
    // The harbour is named in the chapter but no longer linked; a new character is named too.
    store.entries().setLinked(project.entries[1].id, chapter.id, false);
    store.entries().update(project.entries[1].id,
        EntryUpdate().set<&CodexEntry::aliases>(std::vector<std::string> {"Saltmere"}), false);
    store.entries().create(
        project.id, {.kind = EntryKind::character, .name = "The Passenger", .aliases = {"passengers"}});
    // Read again, since the copy above was taken before the link, the alias and the new character
    // changed.
    const auto current = *store.findProject(project.id);
    auto view = std::make_unique<QWidget>();
    app::Palette::setFill(*view, app::Palette::paper());
    auto* layout = new QVBoxLayout(view.get());
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(new app::SectionEntryLinks(app.model(), current, *findSection(current, chapter.id)));
    layout->addStretch(1);
    auto* shown = view.get();
    return Shot {shown, std::move(view)};
}

Shot entryPlotline(app::VelloryApp& app)
{
    auto& store = app.model().store();
    const auto project = store.projects().front();
    const auto& plot = project.entries[2];
    const auto sections = flatSections(project);
    // One beat in the first section, one in the last, and one with neither text nor section.
    std::vector<PlotBeat> beats {
        {"bt_aaaaaaaa", "Mara takes a passenger who cannot pay", sections.at(0).id()},
        {"bt_aaaaaaab", "The harbour master counts the fares and finds one short", sections.back().id()},
        {"bt_aaaaaaac", "", std::nullopt},
    };
    store.entries().update(plot.id, EntryUpdate().set<&CodexEntry::beats>(beats), false);
    return entryPage(app, plot.id);
}

} // namespace vellory::shot
