/*
 * Checks undo at the level of the window: which undo manager receives the store's steps, how the
 * Edit menu and its shortcuts share undo between a text field and the window, and where the
 * selection goes when the section it is on disappears. Most steps are made by moving chapters or
 * by adding and deleting sections through the model or directly in the store. settle() runs after
 * them because the selection and the views follow the store from the event loop.
 */
#include "platform/UndoManager.h"
#include "store/LibrarySession.h"
#include "store/SectionOperations.h"
#include "support/WindowTestSupport.h"
#include "window/DetailView.h"
#include "window/EditMenu.h"
#include "window/RootView.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>

using namespace apptest;

namespace {

// Reads the order from the store at every call, so it shows the effect of a move or an undo. The
// project needs a first part with at least one chapter.
std::string firstChapter(const OpenWindow& opened)
{
    return opened.store().findProject(opened.ferry.id)->sections[0].children[0].id;
}

// Moves to index 0 whichever of the first two chapters isn't there, so a call is never an empty
// move: from A, B it makes B, A, and the next call makes A, B again.
void swapChapters(OpenWindow& opened)
{
    opened.store().sections().move(
        firstChapter(opened) == opened.crossing().id ? opened.part().children[1].id : opened.crossing().id,
        opened.part().id, 0);
    settle();
}

} // namespace

TEST(WindowUndo, theStoreRegistersWithTheWindowsCurrentUndoManager)
{
    OpenWindow opened;
    auto first = opened.window->undoManager();
    swapChapters(opened);
    EXPECT_TRUE(first->canUndo()) << "handed over when the window was shown";

    auto second = std::make_shared<UndoManager>(mainQueue());
    opened.window->setUndoManager(second);
    swapChapters(opened);
    EXPECT_TRUE(second->canUndo());
    first->undo();
    first->undo();
    EXPECT_FALSE(first->canUndo()) << "the old manager got nothing more";

    // A weak pointer doesn't keep the manager alive. The test gives up its own share and the
    // window's, so the pointer expires only if neither the store nor a recorded step holds
    // another.
    std::weak_ptr<UndoManager> gone = second;
    second.reset();
    opened.window->setUndoManager(nullptr);
    EXPECT_TRUE(gone.expired());
    const auto before = firstChapter(opened);
    swapChapters(opened);
    EXPECT_NE(firstChapter(opened), before) << "the edit itself is made, with no undo step";
}

TEST(WindowUndo, theEditMenuNamesTheStepAndATextFieldUndoesItsOwnTypingFirst)
{
    OpenWindow opened;
    // Key shortcuts are delivered to the active window, so the key presses below would have no
    // effect on the menu without this and the wait.
    QApplication::setActiveWindow(opened.window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(opened.window.get()));
    auto& menu = opened.window->editMenu();
    EXPECT_EQ(menu.undo()->text(), QStringLiteral("Undo"));
    EXPECT_FALSE(menu.undo()->isEnabled());

    swapChapters(opened);
    EXPECT_EQ(menu.undo()->text(), QStringLiteral("Undo Move Section"));
    EXPECT_EQ(menu.undo()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(menu.redo()->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    const auto moved = firstChapter(opened);

    // Made as a child of the detail view, so the field lies inside the window whose menu is tested
    // and is deleted with it.
    auto* field = new QLineEdit(opened.window->rootView().detail());
    field->show();
    field->setFocus();
    QTest::keyClicks(field, "abc");
    // A line edit joins letters typed in a row into one undo step, so a single Ctrl+Z takes back
    // all of "abc".
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QString()) << "the field's own typing first";
    EXPECT_EQ(firstChapter(opened), moved);

    // The field has nothing left to undo, so the same keys now reach the window's step and the
    // chapter returns to its place.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    settle();
    EXPECT_EQ(firstChapter(opened), opened.crossing().id) << "then the window's step";
    EXPECT_EQ(menu.redo()->text(), QStringLiteral("Redo Move Section"));

    // Redo asks the field first as well, so the steps come back in the order they were undone:
    // typing, then the move.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(field->text(), QStringLiteral("abc")) << "redo, the field's own first";
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    settle();
    EXPECT_EQ(firstChapter(opened), moved);
}

TEST(WindowUndo, theSelectionMovesToASurvivingNeighbourWhenItsSectionGoes)
{
    using Route = DetailView::Route::Kind;
    struct Case {
        const char* name;
        // Selects something, then makes it go; returns what is to be selected then.
        std::function<SidebarItem(OpenWindow&)> act;
    };
    // The selection is corrected from the event loop, so an undo counts as finished only after
    // settle().
    auto undo = [](OpenWindow& opened) {
        opened.window->undoManager()->undo();
        settle();
    };
    const Case cases[] = {
        {"undoing a new part selects the part before it",
            [&](OpenWindow& opened) {
                opened.model->addSection(std::nullopt, opened.part().id);
                settle();
                // Makes sure that the new part was selected at first; otherwise the final check
                // would pass without the selection ever having moved.
                EXPECT_NE(opened.model->selection(), SidebarItem::section(opened.part().id));
                undo(opened);
                return SidebarItem::section(opened.part().id);
            }},
        {"undoing a new chapter selects the chapter before it",
            [&](OpenWindow& opened) {
                opened.model->addSection(opened.part().id, opened.crossing().id);
                settle();
                undo(opened);
                return SidebarItem::section(opened.crossing().id);
            }},
        {"a client deletes the open chapter: the next one, when none is before it",
            [&](OpenWindow& opened) {
                // This chapter is the first in its part, so there is none before it and the choice
                // falls on the one after.
                opened.model->setSelection(SidebarItem::section(opened.crossing().id));
                opened.store().sections().remove(opened.crossing().id);
                settle();
                return SidebarItem::section(opened.part().children[1].id);
            }},
        {"a client deletes the open part's chapters, then the part: the overview",
            [&](OpenWindow& opened) {
                opened.model->setSelection(SidebarItem::section(opened.part().children[1].id));
                opened.store().sections().remove(opened.crossing().id);
                // Both chapters go before the event loop runs, so the selection must not stop at a
                // sibling that is gone too. With no chapter left it climbs to the part, and when
                // that goes as well, to the overview.
                opened.store().sections().remove(opened.part().children[1].id);
                settle();
                EXPECT_EQ(opened.model->selection(), SidebarItem::section(opened.part().id)) << "its parent";
                opened.store().sections().remove(opened.part().id);
                settle();
                return SidebarItem::overview();
            }},
        {"undoing a new entry selects the overview",
            [&](OpenWindow& opened) {
                opened.model->createEntry(EntryKind::character, std::nullopt);
                settle();
                undo(opened);
                return SidebarItem::overview();
            }},
        {"deleting through the model still selects the parent",
            [&](OpenWindow& opened) {
                // The first chapter is still there before the deleted one, yet the parent is
                // selected: a deletion through the model has its own rule, unlike one made in the
                // store behind its back.
                opened.model->setSelection(SidebarItem::section(opened.part().children[1].id));
                opened.model->deleteSection(opened.part().children[1].id);
                settle();
                return SidebarItem::section(opened.part().id);
            }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenWindow opened;
        const SidebarItem expected = c.act(opened);
        EXPECT_EQ(opened.model->selection(), expected);
        const auto& route = opened.window->rootView().detail()->route();
        // The detail view and the session have to agree with the selection: a section is routed to
        // and focused by its id, while the overview leaves no section focused.
        EXPECT_NE(route.kind, Route::nothingSelected);
        EXPECT_EQ(route.kind, expected.isSection() ? Route::section : Route::overview);
        EXPECT_EQ(opened.model->session().focusedSectionID(),
            expected.isSection() ? std::optional(expected.id) : std::nullopt);
    }
}
