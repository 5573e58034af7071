#include "core/AppModel.h"
#include "core/EditorSettings.h"
#include "editor/header/SectionMode.h"
#include "editor/page/DeferredSectionEditor.h"
#include "editor/page/SectionPage.h"
#include "store/LibraryStore.h"
#include "tools/vellory-shot/ShotViews.h"
#include "window/VelloryApp.h"

namespace vellory::shot {

namespace {

// The Night Ferry (tests/fixtures/night-ferry.json): "Part One" holds the chapters "The Last
// Crossing" (four blocks) and "Far Shore" (empty).
constexpr const char* partOne = "sec_aaaaaaac";
constexpr const char* lastCrossing = "sec_aaaaaaaa";
constexpr const char* farShore = "sec_aaaaaaab";

// The section's editor as the detail pane holds it, in the mode given.
Shot sectionEditor(app::VelloryApp& app, const std::string& sectionID, app::SectionMode mode = app::SectionMode::edit)
{
    auto& model = app.model();
    model.setProjectID(model.store().projects().front().id);
    auto editor = std::make_unique<app::DeferredSectionEditor>(model, sectionID);
    editor->page()->setMode(mode);
    auto* shown = editor.get();
    return Shot {shown, std::move(editor)};
}

Shot pageAtWidth(app::VelloryApp& app, const char* width)
{
    app.model().preferences().set(app::EditorSettings::textWidthKey, std::string(width));
    return sectionEditor(app, lastCrossing);
}

} // namespace

Shot sectionPage(app::VelloryApp& app) { return pageAtWidth(app, "medium"); }
Shot sectionPageNarrow(app::VelloryApp& app) { return pageAtWidth(app, "narrow"); }
Shot sectionPageWide(app::VelloryApp& app) { return pageAtWidth(app, "wide"); }
Shot sectionPageFull(app::VelloryApp& app) { return pageAtWidth(app, "full"); }
Shot sectionEmpty(app::VelloryApp& app) { return sectionEditor(app, farShore); }
Shot sectionGrid(app::VelloryApp& app) { return sectionEditor(app, partOne); }
Shot sectionRead(app::VelloryApp& app) { return sectionEditor(app, partOne, app::SectionMode::read); }

} // namespace vellory::shot
