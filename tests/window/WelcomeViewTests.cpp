/*
 * Drives the welcome page's two buttons by clicking them in a real window and compares the store,
 * the model's selection and the route shown in the detail view. Opening the sample adds a project
 * and goes to its overview, while starting a new project and cancelling has to leave everything as
 * it was.
 */
#include "model/tree/ProjectTree.h"
#include "support/WindowTestSupport.h"
#include "widgets/PillButton.h"
#include "window/DetailView.h"
#include "window/NewProjectSheet.h"
#include "window/RootView.h"
#include "window/WelcomeView.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include <set>

using namespace apptest;

namespace {

// Looks the view up at every call instead of keeping it, since the detail view's content changes
// as projects open and close.
WelcomeView& welcome(const OpenWindow& opened)
{
    auto* view = qobject_cast<WelcomeView*>(opened.window->rootView().detail()->content());
    EXPECT_NE(view, nullptr);
    return *view;
}

// Gathers the ids of the project, its sections at all depths, their blocks and the entries. Being
// a set, it would hide an id used twice within one project, so it serves for comparing two
// projects.
std::set<std::string> identifiers(const Project& project)
{
    std::set<std::string> ids {project.id};
    for (const auto& row : flatSections(project)) {
        ids.insert(row.section.id);
        for (const auto& block : row.section.blocks)
            ids.insert(block.id);
    }
    for (const auto& entry : project.entries)
        ids.insert(entry.id);
    return ids;
}

} // namespace

TEST(WelcomeView, eachOpenTheSampleAddsAFreshCopyAndOpensItsOverview)
{
    OpenWindow opened(QSize {1200, 760}, false);
    welcome(opened).openSampleButton()->click();
    ASSERT_EQ(opened.store().projects().size(), 1u);
    // A copy, so adding the second project to the store can't alter what it is compared with.
    const auto first = opened.store().projects()[0];
    EXPECT_EQ(first.title, "The Night Ferry");
    EXPECT_EQ(opened.model->projectID(), first.id);
    EXPECT_EQ(opened.model->selection(), SidebarItem::overview());
    EXPECT_EQ(opened.window->rootView().detail()->route().kind, DetailView::Route::Kind::overview);

    // With no project open the window returns to the welcome page once events have run, and the
    // button can be clicked again.
    opened.model->setProjectID(std::nullopt);
    settle();
    welcome(opened).openSampleButton()->click();
    ASSERT_EQ(opened.store().projects().size(), 2u);
    const auto second = opened.store().projects()[1];
    EXPECT_EQ(opened.model->projectID(), second.id);
    std::set<std::string> shared;
    const auto firstIDs = identifiers(first);
    for (const auto& id : identifiers(second))
        if (firstIDs.contains(id))
            shared.insert(id);
    EXPECT_TRUE(shared.empty()) << "new identifiers throughout";
}

TEST(WelcomeView, newProjectThenCancelChangesNothing)
{
    OpenWindow opened(QSize {1200, 760}, false);
    welcome(opened).newProjectButton()->click();
    ASSERT_NE(opened.window->newProjectSheet(), nullptr);
    auto* sheet = opened.window->newProjectSheet()->findChild<NewProjectSheet*>();
    ASSERT_NE(sheet, nullptr);
    sheet->cancelButton()->click();
    // The dialog is deleted from the event loop, and the window's pointer to it is checked for
    // null after that.
    settle();
    EXPECT_FALSE(opened.model->showingNewProject());
    EXPECT_EQ(opened.window->newProjectSheet(), nullptr);
    EXPECT_TRUE(opened.store().projects().empty());
    EXPECT_EQ(opened.model->projectID(), std::nullopt);
    EXPECT_EQ(opened.window->rootView().detail()->route().kind, DetailView::Route::Kind::welcome);
}
