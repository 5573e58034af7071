#include "model/tree/ProjectTree.h"
#include "overview/EntryImagesBox.h"
#include "overview/EntryView.h"
#include "overview/Page.h"
#include "shell/widgets/PillButton.h"
#include "tools/vellory-shot/ShotPictures.h"
#include "shell/app/AppModel.h"
#include "shell/app/VelloryApp.h"
#include "store/LibraryStore.h"
#include "tools/vellory-shot/ShotViews.h"

namespace vellory::shot {

namespace {

Shot entryPage(app::VelloryApp& app, const std::string& entryID)
{
    auto& store = app.model().store();
    const auto project = store.projects().front();
    auto view = std::make_unique<app::EntryView>(app.model(), project, *findEntry(project, entryID));
    auto* shown = view.get();
    return Shot {shown, std::move(view)};
}

} // namespace

Shot entryImages(app::VelloryApp& app)
{
    auto& store = app.model().store();
    const auto project = store.projects().front();
    const auto& mara = project.entries[0];
    const std::pair<ShotPicture, const char*> pictures[] = {
        {ShotPicture::harbour, "Saltmere at first light"},
        {ShotPicture::ferry, "The ferry, from an old postcard"},
        {ShotPicture::portrait, "Mara, as the passengers remember her"},
    };
    std::vector<EntryImage> images;
    for (const auto& [picture, caption] : pictures) {
        auto image = store.addEntryImage(mara.id, shotPicturePNG(picture), "png", caption);
        images.push_back(image);
    }
    std::filesystem::remove(*store.resolveAssetURL(images[1], project.id));
    auto shot = entryPage(app, mara.id);
    auto* view = static_cast<app::EntryView*>(shot.widget);
    view->resize(900, 900);
    view->show();
    view->page()->ensureWidgetVisible(view->imagesBox(), 0, 0);
    view->page()->ensureWidgetVisible(view->imagesBox()->addButton(), 0, 40);
    return shot;
}

Shot entryCharacter(app::VelloryApp& app)
{
    auto& store = app.model().store();
    const auto project = store.projects().front();
    const auto& mara = project.entries[0];
    store.relateEntries(mara.id, project.entries[1].id, "lives in");
    store.relateEntries(project.entries[2].id, mara.id, "");
    return entryPage(app, mara.id);
}

Shot entryPlotline(app::VelloryApp& app)
{
    auto& store = app.model().store();
    const auto project = store.projects().front();
    const auto& plot = project.entries[2];
    const auto sections = flatSections(project);
    std::vector<PlotBeat> beats {
        {"bt_aaaaaaaa", "Mara takes a passenger who cannot pay", sections.at(0).id()},
        {"bt_aaaaaaab", "The harbour master counts the fares and finds one short", sections.back().id()},
        {"bt_aaaaaaac", "", std::nullopt},
    };
    store.updateEntry(plot.id, {.beats = beats}, false);
    return entryPage(app, plot.id);
}

} // namespace vellory::shot
