/*
 * Gives sidebar tests a small known project and a real main window showing it. The window fixture
 * puts projects into a home, makes the model from that home and the window from the model, then
 * finds the sidebar inside the window. Tests act on the sidebar and compare the rows it shows with
 * the sections in the store, naming sections by number in both places.
 */
#pragma once

#include "model/tree/ProjectTree.h"
#include "sidebar/OutlineView.h"
#include "sidebar/SidebarView.h"
#include "support/LargeProject.h"
#include "support/MenuItem.h"
#include "support/TreeBuilders.h"
#include "support/WindowTestSupport.h"
#include "window/PaneFrame.h"
#include "window/RootView.h"

#include <string>
#include <vector>

namespace apptest {

// The same number gives the same identifier in every run, so sec(32) names "Three B" both when the
// project is built and when a test looks it up.
inline std::string sec(int n)
{
    return testdata::numberedID("sec", static_cast<std::uint64_t>(n));
}

using vellory::testing::item;

// Four chapters; the third holds two scenes, the second of which holds one more:
//   One, Two, Three (Three A, Three B (Three B i)), Four
// and a story bible of an unnamed character, a location and a theme.
inline Project outlineProject()
{
    using vellory::testing::block;
    using vellory::testing::section;
    // The section and its one block share a number under different prefixes. Numbers follow the
    // nesting: 321 is the first child of 32, which is the second child of 3.
    auto scene = [](int n, std::string title, std::vector<Section> children = {}) {
        return section(sec(n),
            {block(testdata::numberedID("blk", static_cast<std::uint64_t>(n)), "Some words here.")},
            std::move(children), SectionKind::scene, std::move(title));
    };
    auto project = vellory::testing::project({
        section(sec(1), {block("blk_one22222", "One two three.")}, {}, SectionKind::chapter, "One"),
        section(sec(2), {}, {}, SectionKind::chapter, "Two"),
        section(sec(3), {}, {scene(31, "Three A"), scene(32, "Three B", {scene(321, "Three B i")})},
            SectionKind::chapter, "Three"),
        section(sec(4), {}, {}, SectionKind::chapter, "Four"),
    });
    project.id = testdata::numberedID("prj", 1);
    project.title = "Outline";
    project.kind = ProjectKind::nonfiction;
    CodexEntry nameless;
    nameless.id = testdata::numberedID("ent", 1);
    nameless.kind = EntryKind::character;
    CodexEntry harbour;
    harbour.id = testdata::numberedID("ent", 2);
    harbour.kind = EntryKind::location;
    harbour.name = "Harbour";
    CodexEntry tides;
    tides.id = testdata::numberedID("ent", 3);
    tides.kind = EntryKind::theme;
    tides.name = "Tides";
    // Stored in the reverse of their numbers, 3, 2, 1, so a test can tell stored order from sorted
    // order.
    project.entries = {tides, harbour, nameless};
    return project;
}

// The window over a library of the given projects, and its sidebar.
struct SidebarWindow {
    // The order of these members matters: the model is made from the home and the window refers to
    // the model, so each must outlive what comes after it.
    AppHome home;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<MainWindow> window;
    SidebarView* sidebar = nullptr;

    explicit SidebarWindow(std::vector<Project> projects = {outlineProject()})
    {
        home.addProjects(projects);
        model = home.makeModel();
        window = std::make_unique<MainWindow>(*model);
        window->resize(1200, 760);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The sidebar belongs to the window; this pointer is only good while the window lives.
        sidebar = qobject_cast<SidebarView*>(window->rootView().sidebarPane()->content());
        EXPECT_NE(sidebar, nullptr);
        settle();
    }
    ~SidebarWindow()
    {
        // The window goes first because it was built on a reference to the model.
        window.reset();
        model.reset();
    }

    LibraryStore& store() const { return model->store(); }
    // Returns a copy taken at the time of the call; edits made later need a new call to be seen.
    Project project() const { return *store().findProject(model->projectID()); }
    std::vector<std::string> topLevel() const { return vellory::testing::idsOf(project().sections); }
    std::vector<std::string> childrenOf(int n) const
    {
        // The section numbered n must exist in the project. The copied project lives until the end
        // of this statement, long enough for its children's ids to be read.
        return vellory::testing::idsOf(findSection(project(), sec(n))->children);
    }
    // The titles of the rows shown, headers included.
    std::vector<std::string> shownTitles() const
    {
        std::vector<std::string> titles;
        for (const auto& row : sidebar->rows().rows())
            titles.push_back(row.title);
        return titles;
    }
    QRect rowRect(const SidebarItem& item) const
    {
        // The rectangle is in the coordinates of the outline's viewport, so simulated mouse events
        // should be sent there.
        const int row = sidebar->rows().rowOf(item);
        return sidebar->outline()->visualRect(sidebar->rows().index(row));
    }
};

} // namespace apptest
