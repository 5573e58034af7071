/*
 * Drives the context menu of outline rows and checks the resulting tree, selection, errors and
 * undo step. The usual path is to build the menu for a section's row, trigger an action by its
 * title, let events settle and then read the project. The sample outline has sections 1 to 4 at
 * the top level, with 31 and 32 inside 3. Where one test makes several moves, it undoes each
 * before the next, so that the expected orders start from that same outline.
 */
#include "core/Alert.h"
#include "platform/UndoManager.h"
#include "sidebar/OutlineRowActions.h"
#include "sidebar/RenameDialog.h"
#include "store/SectionOperations.h"
#include "support/SidebarTestSupport.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

using namespace apptest;

namespace {

// Builds a fresh menu for section n and hands it to the caller, who must keep it alive while using
// its actions.
std::unique_ptr<QMenu> menuOf(SidebarWindow& opened, int n)
{
    // A section's row number changes whenever the outline does, so the rows are brought up to date
    // before the lookup.
    opened.sidebar->rebuildNow();
    const int row = opened.sidebar->rows().rowOf(SidebarItem::section(sec(n)));
    return std::unique_ptr<QMenu>(opened.sidebar->makeRowMenu(row, opened.sidebar));
}

// Picks one entry from a new menu and waits for its effects. If the title is missing, the ASSERT
// leaves only this helper: the failure is recorded and the calling test goes on.
void choose(SidebarWindow& opened, int n, const QString& title)
{
    auto menu = menuOf(opened, n);
    auto* action = item(*menu, title);
    ASSERT_NE(action, nullptr) << title.toStdString();
    action->trigger();
    settle();
}

} // namespace

TEST(OutlineRowActions, theMenuEnablesWhatThePositionAllows)
{
    struct Case {
        const char* name;
        int section;
        bool up;
        bool down;
        bool indent;
        bool outdent;
    };
    // Move Up needs an earlier sibling and Move Down a later one. Indent needs an earlier sibling
    // to go into, and Outdent needs a parent to leave. Section 4, for example, has 3 before it,
    // nothing after it and no parent: up and indent are on, down and outdent off.
    const Case cases[] = {
        {"the first of four", 1, false, true, false, false},
        {"a middle one", 2, true, true, true, false},
        {"the last of four", 4, true, false, true, false},
        {"an only child", 321, false, false, false, true},
        {"the first child", 31, false, true, false, true},
    };
    SidebarWindow opened;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto menu = menuOf(opened, c.section);
        QStringList titles;
        // Separators are written as a dash, so the comparison below also fixes where the groups of
        // entries begin and end.
        for (auto* action : menu->actions())
            titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
        // In the sample, numbers above 9 belong to nested sections, whose entry offers a scene; 1
        // to 4 are chapters.
        const QString after
            = c.section > 9 ? QStringLiteral("New Scene After") : QStringLiteral("New Chapter After");
        EXPECT_EQ(titles,
            (QStringList {after, QStringLiteral("New Subsection"), QStringLiteral("Rename\u2026"),
                QStringLiteral("Status"), QStringLiteral("-"), QStringLiteral("Move Up"),
                QStringLiteral("Move Down"), QStringLiteral("Indent"), QStringLiteral("Outdent"),
                QStringLiteral("-"), QStringLiteral("Delete\u2026")}));
        EXPECT_EQ(item(*menu, QStringLiteral("Move Up"))->isEnabled(), c.up);
        EXPECT_EQ(item(*menu, QStringLiteral("Move Down"))->isEnabled(), c.down);
        EXPECT_EQ(item(*menu, QStringLiteral("Indent"))->isEnabled(), c.indent);
        EXPECT_EQ(item(*menu, QStringLiteral("Outdent"))->isEnabled(), c.outdent);
        for (auto* action : menu->actions())
            EXPECT_TRUE(action->shortcut().isEmpty());
    }
}

TEST(OutlineRowActions, movesLandWhereTheirNamesSayUnderMoveSection)
{
    SidebarWindow opened;
    choose(opened, 2, QStringLiteral("Move Down"));
    EXPECT_EQ(opened.topLevel(), (std::vector<std::string> {sec(1), sec(3), sec(2), sec(4)}));
    EXPECT_EQ(opened.window->undoManager()->undoActionName(), "Move Section");
    // Without this undo the order would stay 1, 3, 2, 4, and moving 3 up would put it first
    // instead of second.
    opened.window->undoManager()->undo();
    settle();

    // Moving 3 up gives the same order as moving 2 down, reached from the other side.
    choose(opened, 3, QStringLiteral("Move Up"));
    EXPECT_EQ(opened.topLevel(), (std::vector<std::string> {sec(1), sec(3), sec(2), sec(4)}));
    opened.window->undoManager()->undo();
    settle();

    // Section 2 is toggled while it has no children, so the later check shows that indenting opens
    // the new parent instead of merely finding it open.
    opened.sidebar->toggle(sec(2));
    choose(opened, 3, QStringLiteral("Indent"));
    EXPECT_EQ(opened.topLevel(), (std::vector<std::string> {sec(1), sec(2), sec(4)}));
    // Section 3 takes its own children along, so it alone is listed directly under 2.
    EXPECT_EQ(opened.childrenOf(2), std::vector<std::string> {sec(3)});
    EXPECT_FALSE(opened.sidebar->collapsed().contains(sec(2))) << "the new parent shows its child";
    opened.window->undoManager()->undo();
    settle();

    // Outdent places the section right after its former parent, not at the end: 31 leaves 3 and
    // lands between 3 and 4.
    choose(opened, 31, QStringLiteral("Outdent"));
    EXPECT_EQ(opened.topLevel(), (std::vector<std::string> {sec(1), sec(2), sec(3), sec(31), sec(4)}));
    EXPECT_EQ(opened.window->undoManager()->undoActionName(), "Move Section");
    opened.window->undoManager()->undo();
    settle();
    // Undo restores the position too: 31 is back before 32.
    EXPECT_EQ(opened.childrenOf(3), (std::vector<std::string> {sec(31), sec(32)}));
}

TEST(OutlineRowActions, newSectionsAreSelectedWhereTheyWereAsked)
{
    SidebarWindow opened;
    // Closing 3 first makes the test show that adding a child opens it again.
    opened.sidebar->toggle(sec(3));
    choose(opened, 3, QStringLiteral("New Subsection"));
    const auto children = opened.childrenOf(3);
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(opened.model->selection(), SidebarItem::section(children.back()));
    EXPECT_FALSE(opened.sidebar->collapsed().contains(sec(3)));
    // A section inside a closed parent has no row, so a row number of 0 or more shows that the new
    // one can be seen.
    EXPECT_GE(opened.sidebar->rows().rowOf(SidebarItem::section(children.back())), 0);

    choose(opened, 1, QStringLiteral("New Chapter After"));
    const auto top = opened.topLevel();
    ASSERT_EQ(top.size(), 5u);
    // Section 1 is at index 0, so the chapter added after it is at index 1, and the four top-level
    // sections become five.
    EXPECT_EQ(opened.model->selection(), SidebarItem::section(top[1]));
    EXPECT_EQ(findSection(opened.project(), top[1])->kind, SectionKind::chapter);
}

TEST(OutlineRowActions, renameAndStatusAreEditSectionSteps)
{
    SidebarWindow opened;
    choose(opened, 2, QStringLiteral("Rename\u2026"));
    auto* dialog = opened.window->findChild<RenameDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Rename chapter"));
    EXPECT_EQ(dialog->field()->placeholderText(), QStringLiteral("Title"));
    EXPECT_EQ(dialog->field()->text(), QStringLiteral("Two"));
    // An empty title is allowed and stored as it is. "Untitled chapter" is made for the row only
    // and does not enter the project.
    dialog->field()->clear();
    dialog->renameButton()->click();
    settle();
    EXPECT_EQ(findSection(opened.project(), sec(2))->title, "");
    const int row = opened.sidebar->rows().rowOf(SidebarItem::section(sec(2)));
    EXPECT_EQ(opened.sidebar->rows().row(row).title, "Untitled chapter");
    EXPECT_EQ(opened.window->undoManager()->undoActionName(), "Edit Section");

    auto menu = menuOf(opened, 2);
    // The submenu belongs to the menu above, which therefore has to live until the status action
    // has been triggered.
    auto* status = item(*menu, QStringLiteral("Status"))->menu();
    QStringList statuses;
    // The star marks the checked action, so one comparison covers the names, their order and the
    // current status.
    for (auto* action : status->actions())
        statuses << action->text() + (action->isChecked() ? QStringLiteral("*") : QString());
    EXPECT_EQ(statuses,
        (QStringList {QStringLiteral("Idea"), QStringLiteral("Draft*"), QStringLiteral("Revised"),
            QStringLiteral("Final")}));
    // Index 3 is Final, by the list just checked.
    status->actions()[3]->trigger();
    settle();
    EXPECT_EQ(findSection(opened.project(), sec(2))->status, SectionStatus::final);
    EXPECT_EQ(opened.window->undoManager()->undoActionName(), "Edit Section");
    opened.window->undoManager()->undo();
    settle();
    // The rename and the status change have the same undo name, so only the status itself tells
    // which of them was undone.
    EXPECT_EQ(findSection(opened.project(), sec(2))->status, SectionStatus::draft);
}

TEST(OutlineRowActions, deleteAsksWithTheSubtreesWordsAndBlocks)
{
    SidebarWindow opened;
    const auto project = opened.project();
    // The counts cover the whole subtree. Section 3 has children and gets "and everything in it";
    // 321 gets the shorter sentence.
    EXPECT_EQ(OutlineRowActions::deleteMessage(project, *findSection(project, sec(3))),
        QStringLiteral(
            "This removes the chapter and everything in it (9 words in 3 blocks). A backup is taken "
            "first, and Undo brings it back."));
    EXPECT_EQ(OutlineRowActions::deleteMessage(project, *findSection(project, sec(321))),
        QStringLiteral(
            "This removes the scene (3 words in 1 blocks). A backup is taken first, and Undo brings it "
            "back."));

    // The section to be deleted is selected first, because the test is about where the selection
    // goes when its section disappears.
    opened.model->setSelection(SidebarItem::section(sec(32)));
    choose(opened, 32, QStringLiteral("Delete\u2026"));
    auto* confirmation = opened.window->findChild<QMessageBox*>();
    ASSERT_NE(confirmation, nullptr);
    EXPECT_EQ(confirmation->text(), QStringLiteral("Delete \u201cThree B\u201d?"));
    // The button is found by its text, not by its place in the box. If no text matched, nothing
    // would be clicked and the check on the children would fail.
    for (auto* button : confirmation->buttons())
        if (button->text() == QStringLiteral("Delete"))
            button->click();
    settle();
    EXPECT_EQ(opened.childrenOf(3), std::vector<std::string> {sec(31)});
    EXPECT_EQ(opened.model->selection(), SidebarItem::section(sec(3))) << "its parent is selected";
    EXPECT_EQ(opened.window->undoManager()->undoActionName(), "Delete Section");
}

TEST(OutlineRowActions, aSectionGoneSinceTheMenuWasBuiltGivesTheStoresMessage)
{
    SidebarWindow opened;
    auto menu = menuOf(opened, 2);
    // The removal goes straight to the store while the menu is open, so the action still refers to
    // a section that no longer exists.
    opened.store().sections().remove(sec(2));
    item(*menu, QStringLiteral("Move Down"))->trigger();
    settle();
    ASSERT_TRUE(opened.model->actionError());
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the rest of the message free.
    EXPECT_EQ(opened.model->actionError()->rfind("Not found: ", 0), 0u);
}
