// A drop of this application's own drag lands while the drag still runs, in the event loop of the
// view that started it: the block dropped on a sidebar row or on the page moves only once the drag
// has returned, so no notice reaches a view in the middle of its own drag.

#include "core/DragInProgress.h"
#include "core/DragPayloads.h"
#include "sidebar/OutlineView.h"
#include "sidebar/SidebarView.h"
#include "support/DragEvents.h"
#include "support/TreeBuilders.h"
#include "window/EditorWindowTest.h"
#include "window/PaneFrame.h"

#include <gtest/gtest.h>

#include <QMimeData>

using namespace apptest;
using vellory::testing::dragAndDrop;
using vellory::testing::idsOf;

namespace {

TEST_F(EditorWindowTest, aDroppedBlockMovesOnlyAfterTheDragHasReturned)
{
    ASSERT_NE(editor, nullptr);
    auto* sidebar = qobject_cast<SidebarView*>(opened.window->rootView().sidebarPane()->content());
    ASSERT_NE(sidebar, nullptr);
    const auto before = blocks();
    const auto farShore = opened.part().children[1].id;
    const auto toSidebar = before[0].id;
    const auto toPage = before[2].id;
    const auto farShoreRow = sidebar->rows().index(sidebar->rows().rowOf(SidebarItem::section(farShore)));
    auto* outline = sidebar->outline();
    auto* page = editor->page();
    {
        const DragInProgress dragging;
        EXPECT_TRUE(dragAndDrop(*outline->viewport(), *makeMimeData(BlockReference {toSidebar}),
            outline->visualRect(farShoreRow).center()));
        EXPECT_TRUE(dragAndDrop(*page->viewport(), *makeMimeData(BlockReference {toPage}),
            page->row(before[1].id)->geometry().center()));
        settle();
        EXPECT_EQ(idsOf(blocks()), idsOf(before)) << "nothing moves while the drag runs";
    }
    settle();
    EXPECT_EQ(idsOf(blocks()), (std::vector<std::string> {toPage, before[1].id, before[3].id}));
    const auto project = opened.store().findProject(opened.ferry.id);
    const auto shore = findSection(*project, farShore);
    ASSERT_FALSE(shore->blocks.empty());
    EXPECT_EQ(shore->blocks.back().id, toSidebar);
}

} // namespace
