/*
 * Tests the project switcher and the add bar, which both follow the project that the model
 * currently shows. Triggering a menu entry changes the model or the store, and the title, check
 * marks and button labels catch up once events have settled. Deleting goes through a confirmation
 * box and leaves an undo step. The helpers make projects with chosen titles, flatten a menu into
 * strings and press a button of a box by its text.
 */
#include "core/Alert.h"
#include "platform/UndoManager.h"
#include "sidebar/ProjectSwitcher.h"
#include "sidebar/SidebarAddBar.h"
#include "support/SidebarTestSupport.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QPushButton>
#include <QToolButton>

using namespace apptest;

namespace {

// Makes a sample project with its own creation time: n of 0, 1 and 2 puts three projects one
// second apart, so none of them tie.
Project titled(std::string title, int n)
{
    auto project = SampleData::project();
    project.title = std::move(title);
    project.createdAt = project.createdAt + std::chrono::seconds(n);
    return project;
}

// Turns a menu into a list in which separators are dashes and the checked entry ends in a tick, so
// that one comparison covers texts, order and state.
QStringList menuTexts(const QMenu& menu)
{
    QStringList texts;
    for (auto* action : menu.actions())
        texts << (action->isSeparator()
                ? QStringLiteral("-")
                : action->text() + (action->isChecked() ? QStringLiteral(" ✓") : QString()));
    return texts;
}

// Clicks the button with this text and waits for the outcome. If no button has it, nothing is
// clicked, and the caller's next check has to notice.
void confirm(QMessageBox& box, const QString& title)
{
    for (auto* button : box.buttons())
        if (button->text() == title)
            button->click();
    settle();
}

} // namespace

TEST(ProjectSwitcher, listsTheLibraryAndSwitchesCreatesAndDeletes)
{
    // An ordinary title, an empty one and one with an ampersand. The first project is the one
    // shown at the start.
    SidebarWindow opened({titled("The Night Ferry", 0), titled("", 1), titled("A & B", 2)});
    auto& switcher = *opened.sidebar->switcher();
    auto& menu = *switcher.menu();
    // In a menu text a single ampersand marks the shortcut letter, so the title "A & B" has to be
    // written "A && B" to appear correctly.
    EXPECT_EQ(menuTexts(menu),
        (QStringList {QStringLiteral("The Night Ferry ✓"), QStringLiteral("Untitled project"),
            QStringLiteral("A && B"), QStringLiteral("-"), QStringLiteral("New Project\u2026"),
            QStringLiteral("Delete Project\u2026")}));
    EXPECT_EQ(switcher.menuButton()->toolTip(), QStringLiteral("Switch, create or delete projects"));

    // Index 2 is "A & B", the third project given to the window.
    const auto third = opened.store().projects()[2].id;
    // The lookup goes by the action's text and so needs the doubled ampersand, while the title on
    // the box has a single one.
    item(menu, QStringLiteral("A && B"))->trigger();
    settle();
    EXPECT_EQ(opened.model->projectID(), third);
    EXPECT_EQ(switcher.shownTitle(), QStringLiteral("A & B")) << "an ampersand, never a mnemonic";
    EXPECT_EQ(menuTexts(menu)[2], QStringLiteral("A && B ✓"));

    item(menu, QStringLiteral("Untitled project"))->trigger();
    settle();
    EXPECT_EQ(switcher.shownTitle(), QStringLiteral("Untitled project"));
    // Delete applies to the project now shown, so the switch to the untitled one decides which
    // name the question contains.
    item(menu, QStringLiteral("Delete Project\u2026"))->trigger();
    settle();
    ASSERT_NE(switcher.deleteConfirmation(), nullptr);
    EXPECT_EQ(switcher.deleteConfirmation()->text(), QStringLiteral("Delete \u201cUntitled project\u201d?"));
    EXPECT_EQ(Alert::message(*switcher.deleteConfirmation()),
        QStringLiteral(
            "The project is removed from the library. Its file is kept in the Backups folder, and Undo "
            "brings it back."));
    QTest::keyClick(switcher.deleteConfirmation(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(opened.store().projects().size(), 3u) << "Escape cancels";

    item(menu, QStringLiteral("New Project\u2026"))->trigger();
    settle();
    EXPECT_TRUE(opened.model->showingNewProject());
}

TEST(ProjectSwitcher, aClickAnywhereOnTheBoxOpensTheMenuAndLeavesNoFocusBehind)
{
    SidebarWindow opened;
    auto& switcher = *opened.sidebar->switcher();
    auto* chevron = switcher.menuButton();
    // A button with this policy does not take the keyboard focus when clicked, so typing stays
    // where it was.
    EXPECT_EQ(chevron->focusPolicy(), Qt::NoFocus);
    struct Case {
        const char* name;
        QPoint at;
    };
    // The points are in the switcher's coordinates and partly derived from its actual size, so
    // they are worked out after the window exists. The title's point, for instance, is 14 pixels
    // above the bottom edge.
    const Case cases[] = {
        {"the caption", QPoint(24, 20)},
        {"the title", QPoint(60, switcher.height() - 14)},
        {"the empty middle", QPoint(switcher.width() / 2 + 30, switcher.height() / 2)},
        {"the chevron", chevron->geometry().center()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTest::mouseClick(&switcher, Qt::LeftButton, {}, c.at);
        // The menu may open only after the click has returned, hence the wait.
        EXPECT_TRUE(waitFor([&] { return switcher.menu()->isVisible(); }));
        // A popup's position is in screen coordinates, so the box's lower edge is mapped to the
        // screen first. Since y grows downwards, a larger value is lower.
        EXPECT_GE(switcher.menu()->pos().y(), switcher.mapToGlobal(QPoint(0, switcher.height())).y())
            << "under the box";
        // An open popup would catch the next case's click, so it is closed before the loop goes
        // on.
        switcher.menu()->close();
        settle();
        EXPECT_FALSE(chevron->hasFocus());
    }
    QTest::mouseClick(&switcher, Qt::LeftButton, {}, QPoint(3, switcher.height() / 2));
    // Nothing is expected to happen here, so there is no condition to wait for; events are settled
    // and the menu must still be closed.
    settle();
    EXPECT_FALSE(switcher.menu()->isVisible()) << "the margin outside the box";
}

TEST(ProjectSwitcher, deletingTheOnlyProjectLeavesNoProjectAndUndoBringsItBack)
{
    SidebarWindow opened({titled("Only", 0)});
    auto& switcher = *opened.sidebar->switcher();
    // The ID is noted before the deletion, to show at the end that undo returns the same project
    // and not a new one with its title.
    const auto id = opened.store().projects()[0].id;
    item(*switcher.menu(), QStringLiteral("Delete Project\u2026"))->trigger();
    settle();
    ASSERT_NE(switcher.deleteConfirmation(), nullptr);
    confirm(*switcher.deleteConfirmation(), QStringLiteral("Delete Project"));
    EXPECT_TRUE(opened.store().projects().empty());
    // With no project left, the model must hold no ID at all, not that of the deleted project.
    EXPECT_EQ(opened.model->projectID(), std::nullopt);
    EXPECT_EQ(switcher.shownTitle(), QStringLiteral("No project"));
    EXPECT_FALSE(item(*switcher.menu(), QStringLiteral("Delete Project\u2026"))->isEnabled());

    EXPECT_EQ(opened.window->undoManager()->undoActionName(), "Delete Project");
    opened.window->undoManager()->undo();
    settle();
    // There is no tick after the title: undo puts the project back in the library but does not
    // switch to it.
    EXPECT_EQ(menuTexts(*switcher.menu()).front(), QStringLiteral("Only"));
    EXPECT_EQ(opened.store().projects()[0].id, id);
}

TEST(SidebarAddBar, namesTheKindItAddsAndOrdersEntriesForTheProject)
{
    // The novel gets a part at the end of its top-level sections, and the button then offers to
    // add a part. The magazine is there for its different order of entry kinds.
    auto partly = outlineProject();
    partly.kind = ProjectKind::novel;
    partly.sections.push_back(vellory::testing::section(sec(9), {}, {}, SectionKind::part, "Part Two"));
    auto magazine = titled("Issue", 1);
    magazine.kind = ProjectKind::magazine;
    SidebarWindow opened({partly, magazine});
    auto& bar = *opened.sidebar->addBar();
    EXPECT_EQ(bar.sectionButton()->title(), QStringLiteral("Add part"));
    EXPECT_EQ(bar.entryButton()->title(), QStringLiteral("Entry"));
    EXPECT_EQ(bar.entryButton()->toolTip(),
        QStringLiteral("Add a character, location, plotline or other story-bible entry"));

    bar.sectionButton()->click();
    settle();
    const auto top = opened.topLevel();
    // The new section goes to the end of the top level, so it is the last one.
    EXPECT_EQ(findSection(opened.project(), top.back())->kind, SectionKind::part);
    EXPECT_EQ(opened.model->selection(), SidebarItem::section(top.back()));

    // The project is switched through the model, without the switcher, which shows that the bar
    // follows the model.
    opened.model->setProjectID(opened.store().projects()[1].id);
    settle();
    QStringList kinds;
    for (auto* action : bar.entryMenu()->actions())
        kinds << action->text();
    // Only the first three places are fixed here. The total of eight guards against a kind being
    // lost when the list is reordered.
    EXPECT_EQ(kinds.mid(0, 3),
        (QStringList {QStringLiteral("Contributor"), QStringLiteral("Source"), QStringLiteral("Note")}));
    EXPECT_EQ(kinds.size(), 8);
    // Index 0 is Contributor, by the comparison above, so the new entry must be of that kind.
    bar.entryMenu()->actions()[0]->trigger();
    settle();
    ASSERT_TRUE(opened.model->selection() && opened.model->selection()->isEntry());
    EXPECT_EQ(opened.project().entries.back().kind, EntryKind::contributor);

    opened.model->setProjectID(std::nullopt);
    settle();
    // Without a project there is no kind to name, so the label falls back to "section" and both
    // buttons are disabled.
    EXPECT_EQ(bar.sectionButton()->title(), QStringLiteral("Add section"));
    EXPECT_FALSE(bar.sectionButton()->isEnabled());
    EXPECT_FALSE(bar.entryButton()->isEnabled());
}
