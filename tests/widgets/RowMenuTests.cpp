/*
 * Checks the menu a list row offers for moving it up or down and for removing it. The caller tells
 * the menu which moves are possible, and the menu answers a choice with a signal and leaves the
 * row itself to its listener. The tests cover the enabled states, the order of the items and the
 * signals' arguments.
 */
#include "widgets/RowMenu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QToolButton>

#include <vector>

using namespace vellory::app;

namespace {

TEST(RowMenu, enablesTheMovesByTheRowsPlaceAndAlwaysTheRemoval)
{
    struct Place {
        const char* name;
        int index;
        int count;
    };
    for (const auto& place : {Place {"the only row", 0, 1}, Place {"the first row", 0, 3},
             Place {"a middle row", 1, 3}, Place {"the last row", 2, 3}}) {
        SCOPED_TRACE(place.name);
        RowMenu menu(QStringLiteral("Remove beat"));
        // The last of three rows has index 2: it may go up since 2 >= 1, but not down since 2 < 2
        // is false.
        menu.setMoves(place.index >= 1, place.index < place.count - 1);
        EXPECT_EQ(menu.moveUpAction()->isEnabled(), place.index >= 1);
        EXPECT_EQ(menu.moveDownAction()->isEnabled(), place.index < place.count - 1);
        EXPECT_TRUE(menu.removeAction()->isEnabled());
        // Disabled moves stay in the menu.
        EXPECT_TRUE(menu.moveUpAction()->isVisible());
        EXPECT_TRUE(menu.moveDownAction()->isVisible());
    }
}

TEST(RowMenu, offersItsItemsInOrderAndTellsWhatWasChosen)
{
    RowMenu menu(QStringLiteral("Remove attribute"));
    const auto actions = menu.menu()->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Move Up"));
    EXPECT_EQ(actions[1]->text(), QStringLiteral("Move Down"));
    EXPECT_TRUE(actions[2]->isSeparator());
    EXPECT_EQ(actions[3]->text(), QStringLiteral("Remove attribute"));
    EXPECT_EQ(menu.button()->accessibleName(), QStringLiteral("Row actions"));
    EXPECT_EQ(menu.button()->size(), QSize(28, 20));

    QSignalSpy moves(&menu, &RowMenu::moveRequested);
    QSignalSpy removals(&menu, &RowMenu::removeRequested);
    menu.moveUpAction()->trigger();
    menu.moveDownAction()->trigger();
    menu.removeAction()->trigger();
    ASSERT_EQ(moves.size(), 2);
    // The argument is the step in the list: -1 towards the front and 1 towards the end.
    EXPECT_EQ(moves[0][0].toInt(), -1);
    EXPECT_EQ(moves[1][0].toInt(), 1);
    EXPECT_EQ(removals.size(), 1);
}

TEST(RowMenu, showsTheRemovalLabelAsItStands)
{
    RowMenu menu(QStringLiteral("Remove Tom & Jerry"));
    // Qt reads a single ampersand in an action's text as a mnemonic mark, and the icon text drops
    // such marks by default. The label comes back whole only if its ampersand was escaped.
    EXPECT_EQ(menu.removeAction()->iconText(), QStringLiteral("Remove Tom & Jerry"));
}

} // namespace
