/*
 * Checks how the sidebar, detail and inspector share a window's width, and how stored preferences
 * differ from the widths shown. The calculation is tried with plain numbers first; then windows
 * are resized and dividers dragged, and the preferences are read back from the home's defaults.
 * Squeezing a window changes the shown widths alone, while a drag writes a new preference.
 */
#include "support/WindowTestSupport.h"
#include "window/ColumnDivider.h"
#include "window/PaneFrame.h"
#include "window/PaneLayout.h"
#include "window/RootView.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>

#include <limits>

using namespace apptest;

namespace {

// Returns -1 when no number is stored, which none of the expected widths can equal.
double stored(AppHome& home, std::string_view key)
{
    return home.defaults().number(key).value_or(-1);
}

} // namespace

TEST(PaneLayout, theInspectorGivesWayFirstThenTheSidebar)
{
    struct Case {
        const char* name;
        double available;
        double sidebar;
        double inspector;
        bool showInspector;
        PaneLayout::Widths shown;
    };
    // Gaps of 8 between the panes come off first: 984 leaves 968, or 976 with the inspector
    // hidden. In the second case the sidebar drops to its lower bound of 180, the detail gets 380
    // and the inspector the remaining 408. At 700 both side panes sit at their lower bounds and
    // the detail takes the rest, 684 - 180 - 240 = 264.
    const Case cases[] = {
        {"the defaults at the minimum width", 984, 240, 300, true, {240, 428, 300}},
        {"wide preferences at the minimum width", 984, 360, 460, true, {180, 380, 408}},
        {"wide preferences in a wide window", 1584, 360, 460, true, {360, 748, 460}},
        {"the inspector hidden", 984, 360, 460, false, {360, 616, 0}},
        {"too narrow for the lower bounds", 700, 240, 300, true, {180, 264, 240}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PaneLayout::shownWidths(c.available, c.sidebar, c.inspector, c.showInspector), c.shown);
    }
}

TEST(PaneLayout, storedPreferencesAreFiniteAndWithinTheirRanges)
{
    struct Case {
        std::optional<JSONValue> value;
        double sidebar;
    };
    // A value that is missing, not a number or infinite gives the default of 240; a finite one
    // outside the range goes to the nearer bound.
    const Case cases[] = {
        {std::nullopt, 240},
        {JSONValue(300.5), 300.5},
        {JSONValue("wide"), 240},
        {JSONValue(std::numeric_limits<double>::infinity()), 240},
        {JSONValue(1000), 360},
        {JSONValue(10), 180},
    };
    AppHome home;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value->compactText() : "unset");
        if (c.value)
            home.defaults().set(std::string(PaneLayout::sidebarWidthKey), *c.value);
        else
            home.defaults().remove(PaneLayout::sidebarWidthKey);
        EXPECT_EQ(PaneLayout::sidebarPreference(home.defaults()), c.sidebar);
    }
    EXPECT_EQ(PaneLayout::inspectorPreference(home.defaults()), 300);
}

TEST(PaneLayout, aNarrowWindowKeepsThePreferencesForWhenItGrows)
{
    OpenWindow opened(QSize {1000, 600});
    // The defaults change while the window is open, and the root view must follow. Margins of 8 on
    // either side turn its 1000 points into the 984 of the first table.
    opened.home.defaults().set("sidebarWidth", 360);
    opened.home.defaults().set("inspectorWidth", 460);
    auto& root = opened.window->rootView();
    EXPECT_EQ(root.width(), 1000);
    EXPECT_EQ(root.shownWidths(), (PaneLayout::Widths {180, 380, 408}));
    EXPECT_EQ(root.sidebarPane()->width(), 180);
    EXPECT_EQ(root.inspectorPane()->width(), 408);
    EXPECT_EQ(root.detailPane()->geometry().left(), 8 + 180 + 8);
    EXPECT_EQ(stored(opened.home, "sidebarWidth"), 360);
    EXPECT_EQ(stored(opened.home, "inspectorWidth"), 460);

    opened.window->resize(1600, 760);
    EXPECT_EQ(root.shownWidths(), (PaneLayout::Widths {360, 748, 460}));

    opened.model->setShowInspector(false);
    EXPECT_FALSE(root.inspectorPane()->isVisible());
    EXPECT_FALSE(root.inspectorDivider()->isVisible());
    EXPECT_EQ(root.shownWidths().detail, 1600 - 16 - 8 - 360);
}

TEST(PaneLayout, draggingADividerStoresTheWidthItShowsWithinItsRange)
{
    struct Case {
        const char* name;
        QSize window;
        double sidebar;
        double inspector;
        bool right;
        int dx;
        double storedSidebar;
        double storedInspector;
    };
    // A drag starts from the width shown, not the stored one. With 460 stored but 408 shown, 10 to
    // the left gives 418 and not 470; with 360 stored but 180 shown, 5 to the right gives 185. The
    // other pane keeps its preference, even while squeezed.
    const Case cases[] = {
        {"the outline 50 wider", {1200, 760}, 200, 300, false, 50, 250, 300},
        {"the outline up to its upper bound", {1200, 760}, 200, 300, false, 300, 360, 300},
        {"the inspector's divider to the right narrows it", {1200, 760}, 240, 300, true, 40, 240, 260},
        {"a squeezed inspector moves from its shown width", {1000, 600}, 360, 460, true, -10, 360, 418},
        {"a squeezed outline moves from its shown width", {1000, 600}, 360, 460, false, 5, 185, 460},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenWindow opened(c.window);
        opened.home.defaults().set("sidebarWidth", c.sidebar);
        opened.home.defaults().set("inspectorWidth", c.inspector);
        auto& root = opened.window->rootView();
        auto* divider = c.right ? root.inspectorDivider() : root.sidebarDivider();
        drag(*divider, {6, 200}, c.dx);
        EXPECT_DOUBLE_EQ(stored(opened.home, "sidebarWidth"), c.storedSidebar);
        EXPECT_DOUBLE_EQ(stored(opened.home, "inspectorWidth"), c.storedInspector);
    }
}

TEST(PaneLayout, aDividerIsOneAdjustableElementInWholePoints)
{
    double preference = 300;
    ColumnDivider divider(
        QStringLiteral("Review width"), [&](double width) { preference = width; }, PaneLayout::inspectorRange,
        -1);
    // 239.7 is read out as 239, cut and not rounded, and lies just under the range's minimum of
    // 240.
    divider.setShown(239.7);
    auto* accessible = QAccessible::queryAccessibleInterface(&divider);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Review width"));
    EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("239 points"));
    EXPECT_EQ(accessible->childCount(), 0);
    ASSERT_NE(accessible->valueInterface(), nullptr);
    EXPECT_EQ(accessible->valueInterface()->minimumValue().toDouble(), 240);

    auto* actions = accessible->actionInterface();
    ASSERT_NE(actions, nullptr);
    // Both actions move by 20 from the width last given to setShown(), which the callback leaves
    // alone: 239.7 + 20 is 259.7, then 239.7 - 20 is 219.7, which the range lifts to 240.
    // Increasing widens the pane although the divider was made with -1.
    actions->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_DOUBLE_EQ(preference, 259.7);
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_DOUBLE_EQ(preference, 240) << "219.7 kept to the lower bound";
}
