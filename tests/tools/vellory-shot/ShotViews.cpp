#include "tools/vellory-shot/ShotViews.h"

#include "platform/UserDefaults.h"
#include "shell/AppModel.h"
#include "shell/MainWindow.h"
#include "shell/NewProjectSheet.h"
#include "shell/PaneLayout.h"
#include "shell/VelloryApp.h"
#include "store/LibraryStore.h"

#include <QAbstractButton>
#include <QDialog>
#include <QMessageBox>

#include <cstdlib>
#include <fstream>

namespace vellory::shot {

namespace {

// The Night Ferry's chapter "The Last Crossing" (tests/fixtures/night-ferry.json).
constexpr const char* chapterID = "sec_aaaaaaaa";

Shot mainWindow(app::VelloryApp& app)
{
    return Shot {&app.mainWindow()};
}

Shot withChapter(app::VelloryApp& app)
{
    app.model().setSelection(app::SidebarItem::section(chapterID));
    return mainWindow(app);
}

Shot withNewProjectSheet(app::VelloryApp& app, std::optional<ProjectKind> kind)
{
    app.model().setShowingNewProject(true);
    auto* sheet = app.mainWindow().newProjectSheet();
    if (kind)
        sheet->findChild<app::NewProjectSheet*>()->kindButton(*kind)->click();
    return Shot {&app.mainWindow(), {}, sheet};
}

// A library with a file that cannot be read when it opens. The library is named by a relative
// path, so that the messages quoting it are the same on every run.
void breakLibrary(const std::filesystem::path& library)
{
    std::ofstream(library / "Projects" / "prj_unreadable.json") << "{ this is not a project";
    std::filesystem::current_path(library.parent_path());
    ::setenv("VELLORY_LIBRARY", library.filename().c_str(), 1);
}

// Besides, a save that fails: the Projects folder is a file by now.
Shot withStorageProblems(app::VelloryApp& app)
{
    auto& store = app.model().store();
    const auto projects = store.storage()->projectsURL();
    std::filesystem::rename(projects, projects.parent_path() / "Projects moved");
    std::ofstream(projects) << "in the way";
    store.updateProject(store.projects().front().id, {.synopsis = std::string("A changed synopsis.")}, false);
    store.flushDirty();
    return mainWindow(app);
}

} // namespace

const std::vector<ShotView>& shotViews()
{
    static const std::vector<ShotView> views {
        {"gallery", {1280, 1000},
            [](app::VelloryApp&) {
                auto gallery = makeGallery();
                auto* widget = gallery.get();
                return Shot {widget, std::move(gallery)};
            }},
        {"main-window", {1200, 760}, withChapter},
        {"main-window-minimum", {1000, 600},
            [](app::VelloryApp& app) {
                app.model().preferences().set(std::string(app::PaneLayout::sidebarWidthKey), 360.0);
                app.model().preferences().set(std::string(app::PaneLayout::inspectorWidthKey), 460.0);
                return withChapter(app);
            }},
        {"welcome", {1200, 760},
            [](app::VelloryApp& app) {
                app.model().setProjectID(std::nullopt);
                return mainWindow(app);
            }},
        {"new-project", {1200, 860},
            [](app::VelloryApp& app) { return withNewProjectSheet(app, std::nullopt); }},
        {"new-project-childrens-book", {1200, 860},
            [](app::VelloryApp& app) { return withNewProjectSheet(app, ProjectKind::childrensBook); }},
        {"storage-banner", {1200, 760}, withStorageProblems, breakLibrary},
        {"alert", {1200, 760},
            [](app::VelloryApp& app) {
                app.model().setActionError("Cannot move: a section cannot go inside itself");
                return Shot {&app.mainWindow(), {}, app.mainWindow().alert()};
            }},
        {"stale-suggestion", {1200, 760},
            [](app::VelloryApp& app) {
                app.model().setStaleSuggestionToConfirm("sug_aaaaaaaa");
                return Shot {&app.mainWindow(), {}, app.mainWindow().staleConfirmation()};
            }},
    };
    return views;
}

} // namespace vellory::shot
