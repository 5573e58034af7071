/*
 * Holds the table of all shots, each with a name, a size and a function that puts the app into the
 * wanted state and returns what to draw. Some entries add a function that takes a path and
 * prepares the surroundings, such as a damaged library. The helpers above the table cover the main
 * window, its sheets and menus, and a sidebar standing alone. A shot may own its widget, and may
 * carry a second widget to draw over the first, with a function that works out its place. State is
 * set on the model before the widget showing it is asked for.
 */
#include "tools/vellory-shot/ShotViews.h"

#include "core/AppModel.h"
#include "platform/UserDefaults.h"
#include "sidebar/OutlineView.h"
#include "sidebar/ProjectSwitcher.h"
#include "sidebar/SidebarAddBar.h"
#include "sidebar/SidebarView.h"
#include "store/LibraryStore.h"
#include "store/ProjectOperations.h"
#include "widgets/Palette.h"
#include "window/AboutWindow.h"
#include "window/MainWindow.h"
#include "window/NewProjectSheet.h"
#include "window/PaneFrame.h"
#include "window/PaneLayout.h"
#include "window/VelloryApp.h"

#include <QAbstractButton>
#include <QDialog>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

#include <cstdlib>
#include <fstream>

namespace vellory::shot {

namespace {

// The Night Ferry's chapters "The Last Crossing" and "Far Shore", its part, and its character
// (tests/fixtures/night-ferry.json).
constexpr const char* chapterID = "sec_aaaaaaaa";
// The row that the drop shots mark as their target.
constexpr const char* farShoreID = "sec_aaaaaaab";
// The part that the collapsed sidebar shot folds.
constexpr const char* partID = "sec_aaaaaaac";
constexpr const char* characterID = "ent_aaaaaaaa";

// The app owns its main window, so the shot gets the bare pointer and nothing to own.
Shot mainWindow(app::VelloryApp& app)
{
    return Shot {&app.mainWindow()};
}

// Selects the chapter first and then hands out the main window, so that the window shows it.
Shot withChapter(app::VelloryApp& app)
{
    app.model().setSelection(app::SidebarItem::section(chapterID));
    return mainWindow(app);
}

// The sheet exists only after the model has been told to show it, so the flag is set before the
// sheet is fetched. Without a kind, the sheet keeps its initial choice.
Shot withNewProjectSheet(app::VelloryApp& app, std::optional<ProjectKind> kind)
{
    app.model().setShowingNewProject(true);
    auto* sheet = app.mainWindow().newProjectSheet();
    // Clicks the button as a user would, so that whatever the sheet does on a choice of kind
    // happens here too.
    if (kind)
        sheet->findChild<app::NewProjectSheet*>()->kindButton(*kind)->click();
    return Shot {&app.mainWindow(), {}, sheet};
}

// A library with a file that cannot be read when it opens. The library is named by a relative
// path, so that the messages quoting it are the same on every run.
void breakLibrary(const std::filesystem::path& library)
{
    // The text starts like a JSON object but is not valid JSON, so parsing the file fails.
    std::ofstream(library / "Projects" / "prj_unreadable.json") << "{ this is not a project";
    // The relative name set below resolves only from the library's parent folder. For a library at
    // /tmp/run/library, the working folder becomes /tmp/run and the variable holds "library". The
    // path must not end in a slash, as its file name would then be empty. Both changes last for
    // the rest of the process.
    std::filesystem::current_path(library.parent_path());
    ::setenv("VELLORY_LIBRARY", library.filename().c_str(), 1);
}

// Besides, a save that fails: the Projects folder is a file by now.
Shot withStorageProblems(app::VelloryApp& app)
{
    // The app has already opened the library at this point; the folder is taken away underneath
    // it.
    auto& store = app.model().store();
    const auto projects = store.storage()->projectsURL();
    // Moved aside rather than deleted. A plain file then takes the folder's name, so that no path
    // below it can be written.
    std::filesystem::rename(projects, projects.parent_path() / "Projects moved");
    std::ofstream(projects) << "in the way";
    // The save needs a change to write, and this one supplies it.
    store.library().update(
        store.projects().front().id, {.synopsis = std::string("A changed synopsis.")}, false);
    // Forces the save now, so that its failure is known before the window is handed out.
    store.flushDirty();
    return mainWindow(app);
}

// The sidebar of the open project in its pane, on the window's backdrop, with room on the right
// for a menu.
struct SidebarShot {
    // Owns the backdrop and, through Qt's parent links, the pane and sidebar inside it. It is null
    // once shot() has been called.
    std::unique_ptr<QWidget> owned = std::make_unique<QWidget>();
    app::SidebarView* sidebar = nullptr;

    // The pane has a fixed width, and the stretch after it takes the rest. With margins of 8, a
    // pane of 240 fills a shot 256 wide exactly, while one 520 wide keeps 264 free for a menu.
    SidebarShot(app::VelloryApp& app, int paneWidth)
    {
        app::Palette::setFill(*owned, app::Palette::backdrop());
        sidebar = new app::SidebarView(app.model());
        auto* pane = new app::PaneFrame(sidebar, app::Palette::panel(), owned.get());
        auto* layout = new QHBoxLayout(owned.get());
        layout->setContentsMargins(8, 8, 8, 8);
        layout->addWidget(pane);
        pane->setFixedWidth(paneWidth);
        layout->addStretch(1);
    }

    // Hands the widget over to the shot, so it can be called only once. The sidebar pointer stays
    // good afterwards, because the move passes on ownership and leaves the widget where it is.
    Shot shot()
    {
        auto* widget = owned.get();
        return Shot {widget, std::move(owned)};
    }
};

// The row's top left in the shot.
QPoint rowAt(app::SidebarView& sidebar, QWidget& shot, const app::SidebarItem& item)
{
    // The item must have a row at this moment. One inside a folded part may have none.
    const int row = sidebar.rows().rowOf(item);
    auto* outline = sidebar.outline();
    // The rectangle is in the viewport's coordinates, so the mapping starts from the viewport and
    // not from the outline around it. This also takes any scrolling into account.
    return outline->viewport()->mapTo(&shot, outline->visualRect(sidebar.rows().index(row)).topLeft());
}

// Marks the target straight on the row model, so the drop indicator shows without a real drag.
Shot sidebarWithDrop(app::VelloryApp& app, app::SidebarModel::Zone zone)
{
    SidebarShot shot(app, 240);
    shot.sidebar->rows().setDropTarget(app::SidebarModel::DropTarget {farShoreID, zone});
    return shot.shot();
}

// A menu laid out as it pops up, for the shot to draw.
QMenu* laidOut(QMenu* menu)
{
    // The menu is never popped up, so its style and size have to be settled by hand. The style
    // comes first because the size depends on its fonts and padding. Callers that place a menu by
    // its height rely on this.
    menu->ensurePolished();
    menu->adjustSize();
    return menu;
}

// The About window over the main window.
Shot withAbout(app::VelloryApp& app)
{
    auto* about = new app::AboutWindow(&app.mainWindow());
    about->open();
    return Shot {&app.mainWindow(), {}, about};
}

// The main window's View menu, open under its title.
Shot withViewMenu(app::VelloryApp& app)
{
    auto* bar = app.mainWindow().menuBar();
    QAction* view = nullptr;
    for (auto* action : bar->actions()) {
        // The text has its mnemonic mark removed before the comparison, so "&View" matches too.
        // The title is compared in English, and a menu by that name has to exist, since its action
        // is used right after the loop.
        if (action->text().remove(u'&') == QLatin1String("View"))
            view = action;
    }
    auto* menu = laidOut(view->menu());
    auto* window = &app.mainWindow();
    return Shot {window, {}, menu, [bar, view, window] {
                     // A QRect's bottom is its last row inside, so one more pixel puts the menu
                     // directly beneath the title. A title at y 0 with height 24 has its bottom at
                     // 23, and the menu starts at 24.
                     return bar->mapTo(window, bar->actionGeometry(view).bottomLeft() + QPoint(0, 1));
                 }};
}

} // namespace

// Stands in for the current time, so that texts reckoned from it come out the same on every run.
// The literal always has to parse, as the result is dereferenced without a check.
Instant fixedNow()
{
    return *parseISOInstant("2025-03-14T09:00:00.000Z");
}

// Built on the first call and kept for the life of the program, so callers may hold on to the
// reference. An entry gives its name, its size in pixels and the function that makes the shot; a
// fourth value, where present, is the function that prepares the surroundings. A new shot needs
// only a new entry, with a name not used before.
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
                // Wide side panes in a small window: 360 and 460 make 820 of the 1000 pixels,
                // which leaves less than 180 for the middle unless the layout narrows them. Both
                // are set before the window is asked for.
                app.model().preferences().set(std::string(app::PaneLayout::sidebarWidthKey), 360.0);
                app.model().preferences().set(std::string(app::PaneLayout::inspectorWidthKey), 460.0);
                return withChapter(app);
            }},
        {"welcome", {1200, 760},
            [](app::VelloryApp& app) {
                // With no project open, the main window has its welcome view to show.
                app.model().setProjectID(std::nullopt);
                return mainWindow(app);
            }},
        {"new-project", {1200, 860},
            [](app::VelloryApp& app) { return withNewProjectSheet(app, std::nullopt); }},
        {"new-project-childrens-book", {1200, 860},
            [](app::VelloryApp& app) { return withNewProjectSheet(app, ProjectKind::childrensBook); }},
        {"export-sheet-pdf", {1200, 1100}, exportSheetPDF},
        {"export-sheet-markdown", {1200, 860}, exportSheetMarkdown},
        {"export-sheet-sheets", {1200, 1300}, exportSheetSheets},
        {"export-sheet-overflow", {1200, 1000}, exportSheetOverflow},
        {"export-sheet-pdf-laptop", {1366, 768}, exportSheetPDFOnLaptop},
        {"export-sheet-sheets-laptop", {1366, 768}, exportSheetSheetsOnLaptop},
        {"storage-banner", {1200, 760}, withStorageProblems, breakLibrary},
        {"about", {1200, 760}, withAbout},
        {"view-menu", {1200, 760}, withViewMenu},
        {"alert", {1200, 760},
            [](app::VelloryApp& app) {
                // The error is set first, because the alert fetched on the next line exists on
                // account of it.
                app.model().setActionError("Cannot move: a section cannot go inside itself");
                return Shot {&app.mainWindow(), {}, app.mainWindow().alert()};
            }},
        {"sidebar", {256, 720},
            [](app::VelloryApp& app) {
                app.model().setSelection(app::SidebarItem::section(chapterID));
                return SidebarShot(app, 240).shot();
            }},
        {"sidebar-collapsed", {256, 720},
            [](app::VelloryApp& app) {
                // The selected chapter lies inside the part folded below, so the shot also shows
                // how a hidden selection looks.
                app.model().setSelection(app::SidebarItem::section(chapterID));
                SidebarShot shot(app, 240);
                shot.sidebar->toggle(partID);
                return shot.shot();
            }},
        {"sidebar-drop-before", {256, 720},
            [](app::VelloryApp& app) { return sidebarWithDrop(app, app::SidebarModel::Zone::before); }},
        {"sidebar-drop-into", {256, 720},
            [](app::VelloryApp& app) { return sidebarWithDrop(app, app::SidebarModel::Zone::into); }},
        {"outline-menu", {520, 720},
            [](app::VelloryApp& app) {
                SidebarShot shot(app, 240);
                // The function that places the menu runs after this one has returned, so it
                // captures the item by value.
                const app::SidebarItem row = app::SidebarItem::section(chapterID);
                auto* menu
                    = laidOut(shot.sidebar->makeRowMenu(shot.sidebar->rows().rowOf(row), shot.sidebar));
                auto* sidebar = shot.sidebar;
                // Both pointers are taken while the local still owns the widget; the move in the
                // return statement empties it. The menu opens 150 pixels right of the row's top
                // left corner and 14 below it, as if the row had been clicked there.
                auto* widget = shot.owned.get();
                return Shot {widget, std::move(shot.owned), menu,
                    [sidebar, widget, row] { return rowAt(*sidebar, *widget, row) + QPoint(150, 14); }};
            }},
        {"entry-menu", {520, 720},
            [](app::VelloryApp& app) {
                SidebarShot shot(app, 240);
                auto* menu = laidOut(shot.sidebar->addBar()->entryMenu());
                auto* button = shot.sidebar->addBar()->entryButton();
                auto* widget = shot.owned.get();
                return Shot {widget, std::move(shot.owned), menu, [button, widget, menu] {
                                 // The menu opens upwards, 4 pixels clear of the button. With the
                                 // button at y 680 and a menu 300 high, its top is at 680 - 304 =
                                 // 376 and its bottom at 676. The height is right only because the
                                 // menu was laid out before.
                                 return button->mapTo(widget, QPoint()) - QPoint(0, menu->height() + 4);
                             }};
            }},
        {"project-menu", {520, 720},
            [](app::VelloryApp& app) {
                // Two more projects give the menu several entries to list.
                app.model().store().library().addSample();
                auto other = app.model().store().library().addSample();
                // A lone ampersand in a menu text marks a mnemonic and is not drawn. This title
                // shows whether the menu escapes it.
                app.model().store().library().update(other.id, {.title = std::string("A & B")}, false);
                SidebarShot shot(app, 240);
                // Brings the sidebar up to date with the store before its menu is taken, without
                // waiting for the event loop.
                shot.sidebar->rebuildNow();
                auto* menu = laidOut(shot.sidebar->switcher()->menu());
                auto* switcher = shot.sidebar->switcher();
                auto* widget = shot.owned.get();
                // Under the box, as a click on it opens the menu.
                return Shot {widget, std::move(shot.owned), menu, [switcher, widget] {
                                 // Starts 8 pixels in from the box's left edge and 3 below its
                                 // bottom: y 33 for a box 30 high.
                                 return switcher->mapTo(widget, QPoint(8, switcher->height() + 3));
                             }};
            }},
        {"stale-suggestion", {1200, 760},
            [](app::VelloryApp& app) {
                // The model is given the suggestion to confirm first, and the window is then asked
                // for the confirmation that results.
                app.model().setStaleSuggestionToConfirm("sug_aaaaaaaa");
                return Shot {&app.mainWindow(), {}, app.mainWindow().staleConfirmation()};
            }},
        {"editor-rows", {900, 700}, editorRows},
        {"editor-rows-20", {900, 700}, editorRowsAtSize20},
        {"editor-kinds", {900, 1000}, editorKinds},
        {"editor-skeleton", {900, 700}, editorSkeleton},
        {"editor-cards", {900, 900}, editorCards},
        {"suggestion-two-words", {900, 420}, suggestionTwoWords},
        {"inspector-review", {340, 760}, inspectorReview},
        {"inspector-activity", {340, 760}, inspectorActivity},
        {"section-page", {1000, 600}, sectionPage},
        {"section-page-narrow", {1000, 600}, sectionPageNarrow},
        {"section-page-wide", {1600, 1000}, sectionPageWide},
        {"section-page-full", {1600, 1000}, sectionPageFull},
        {"section-empty", {1000, 600}, sectionEmpty},
        {"section-grid", {1000, 1000}, sectionGrid},
        {"section-read", {1000, 1000}, sectionRead},
        {"block-menu", {900, 700}, blockMenu},
        {"illustration", {900, 760}, illustration},
        {"illustration-empty", {900, 480}, illustrationEmpty},
        {"illustration-missing", {900, 480}, illustrationMissing},
        {"section-word-target", {1000, 600}, sectionWordTarget},
        {"section-header-1200x760", {1200, 760},
            [](app::VelloryApp& app) { return sectionHeaderInWindow(app, std::nullopt); }},
        {"section-header-1000x600", {1000, 600},
            [](app::VelloryApp& app) { return sectionHeaderInWindow(app, 1500); }},
        {"section-header-target-1200x760", {1200, 760},
            [](app::VelloryApp& app) { return sectionHeaderInWindow(app, 1500); }},
        {"reading", {900, 1000}, readingPart},
        {"settings-general", {620, 640}, settingsGeneral, configureUpdates},
        {"settings-mcp", {620, 640}, settingsMCP, fixMCPPort},
        {"settings-tools", {620, 640}, settingsTools},
        {"settings-privacy", {620, 640}, settingsPrivacy},
        {"mcp-popover", {1200, 760}, mcpPopover, fixPopoverPort},
        {"update-available", {1200, 760}, updateAvailable, configureUpdates},
        {"page-parts", {900, 900}, pageParts},
        {"entry-character", {900, 1300}, entryCharacter},
        {"entry-plotline", {900, 1300}, entryPlotline},
        {"section-links", {700, 160}, sectionLinks},
        {"entry-images", {900, 900}, entryImages},
        {"progress", {760, 560}, progress},
        {"progress-empty", {760, 460}, progressEmpty},
        {"book-panel", {900, 620}, bookPanel},
        {"layout-menu", {520, 420}, layoutMenu},
        {"overview", {1200, 2400}, overview},
        {"overview-new", {1200, 1800}, overviewNew},
        {"assistant-panel", {300, 760}, assistantPanel},
        {"assistant-pane-signed-out", {620, 640}, assistantPaneSignedOut},
        {"assistant-pane-signed-in", {620, 900}, assistantPaneSignedIn},
        {"art-direction", {900, 360}, artDirection},
        {"section-assistant-menu", {520, 360}, sectionAssistantMenu},
        {"section-header-assistant", {628, 300}, sectionHeaderWithAssistant},
    };
    return views;
}

} // namespace vellory::shot
