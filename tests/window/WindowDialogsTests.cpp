/*
 * Covers the dialogs that the main window opens from the model's state: the error alert, the
 * question about a stale suggestion and the sheets. Setting a flag or error on the model opens the
 * dialog at once, and closing the dialog clears that state in turn; the dialog object itself goes
 * later, when the event loop runs. The tests therefore check the model right after an action and
 * the window's pointers after settle(). The last test holds these dialogs and the sidebar's to one
 * set of window rules.
 */
#include "core/Alert.h"
#include "model/tree/ProjectTree.h"
#include "sidebar/OutlineRowActions.h"
#include "sidebar/ProjectSwitcher.h"
#include "sidebar/RenameDialog.h"
#include "store/BlockOperations.h"
#include "store/StoreError.h"
#include "support/SidebarTestSupport.h"
#include "support/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPushButton>
#include <QWindow>

#include <functional>

using namespace apptest;

namespace {

// Matches the whole label exactly and returns null when no button has it, so a title passed in
// must be spelled as the dialog shows it.
QAbstractButton* button(QMessageBox& box, const QString& title)
{
    for (auto* candidate : box.buttons()) {
        if (candidate->text() == title)
            return candidate;
    }
    return nullptr;
}

} // namespace

TEST(WindowDialogs, theAlertShowsTheLatestErrorUntilClosedAnyWay)
{
    struct Case {
        const char* name;
        std::function<void(QMessageBox&)> close;
    };
    // Three ways out that must have one effect: the button, the Escape key and closing the window.
    const Case cases[] = {
        {"OK", [](QMessageBox& box) { button(box, QStringLiteral("OK"))->click(); }},
        {"Escape", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }},
        {"closing", [](QMessageBox& box) { box.close(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case, so the error left by one way of closing can't help or spoil
        // the next.
        OpenWindow opened;
        opened.model->setActionError("Not found: section sec_gone");
        auto* alert = opened.window->alert();
        ASSERT_NE(alert, nullptr);
        EXPECT_TRUE(alert->isVisible());
        EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
        EXPECT_EQ(alert->text(), QStringLiteral("That didn't work"));
        EXPECT_EQ(Alert::message(*alert), QStringLiteral("Not found: section sec_gone"));

        opened.model->setActionError("Cannot move: a section cannot go inside itself");
        EXPECT_EQ(opened.window->alert(), alert) << "one alert, its text replaced";
        EXPECT_EQ(Alert::message(*alert), QStringLiteral("Cannot move: a section cannot go inside itself"));

        c.close(*alert);
        // Checked before settle(): the error is cleared by the closing itself, not by the later
        // deletion of the box.
        EXPECT_EQ(opened.model->actionError(), std::nullopt);
        settle();
        EXPECT_EQ(opened.window->alert(), nullptr);
    }
}

TEST(WindowDialogs, aStaleSuggestionIsAcceptedAnywayOnlyWhenConfirmed)
{
    struct Case {
        const char* name;
        bool deleteMeanwhile;
        const char* answer;
        bool accepted;
        // The start of the expected message, or nothing when the answer should cause no error.
        std::optional<std::string> error;
    };
    const Case cases[] = {
        {"Accept Anyway", false, "Accept Anyway", true, std::nullopt},
        {"Cancel", false, "Cancel", false, std::nullopt},
        {"deleted meanwhile", true, "Accept Anyway", false, "Not found: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenWindow opened;
        const auto& block = opened.crossing().blocks[1];
        const auto& suggestion = block.suggestions[0];
        // Changing the text after the suggestion was written is what makes it stale, so accepting
        // it below asks first instead of replacing the text.
        opened.store().blocks().setText(block.id, "She counted them again.");
        settle();

        opened.model->acceptSuggestion(suggestion.id);
        EXPECT_EQ(opened.model->staleSuggestionToConfirm(), suggestion.id);
        auto* confirmation = opened.window->staleConfirmation();
        ASSERT_NE(confirmation, nullptr);
        EXPECT_EQ(confirmation->text(), QStringLiteral("Accept a stale suggestion?"));
        EXPECT_EQ(Alert::message(*confirmation),
            QStringLiteral("The block changed after this suggestion was written. Accepting replaces the "
                           "block's current text, including those changes."));
        // The block goes while the question is still open, so the answer finds nothing to act on:
        // the click ends in an error starting with "Not found: ", and the question is closed all
        // the same.
        if (c.deleteMeanwhile)
            opened.store().blocks().remove(block.id, false);

        button(*confirmation, QString::fromUtf8(c.answer))->click();
        settle();
        EXPECT_EQ(opened.model->staleSuggestionToConfirm(), std::nullopt);
        const auto project = opened.store().findProject(opened.ferry.id);
        // The section is looked up in all cases, but its second block is read just where nothing
        // was deleted; otherwise that index would mean another block or none.
        if (const auto section = findSection(*project, opened.crossing().id); !c.deleteMeanwhile) {
            const auto& text = section->blocks[1].text;
            // One comparison serves both answers. After Cancel the text is still "She counted them
            // again.", which differs from the proposal, so false equals false.
            EXPECT_EQ(text == suggestion.proposedText, c.accepted);
        }
        if (c.error) {
            ASSERT_TRUE(opened.model->actionError());
            // Searching backwards from position 0 can match at the very start alone, so a result
            // of 0 means the message begins with the expected words.
            EXPECT_EQ(opened.model->actionError()->rfind(*c.error, 0), 0u) << *opened.model->actionError();
        } else {
            EXPECT_EQ(opened.model->actionError(), std::nullopt);
        }
        if (c.accepted) {
            EXPECT_EQ(opened.window->undoManager()->undoActionName(), "Accept Suggestion");
        }
    }
}

TEST(WindowDialogs, sheetsFollowTheirFlagsEitherWay)
{
    OpenWindow opened;
    opened.model->setShowingNewProject(true);
    // A QPointer turns null when the dialog is deleted, which lets the test see the deletion
    // without touching a dead object.
    QPointer<QDialog> sheet = opened.window->newProjectSheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);

    opened.model->setShowingNewProject(false);
    settle();
    EXPECT_FALSE(sheet) << "gone with its flag";

    opened.model->setShowingNewProject(true);
    sheet = opened.window->newProjectSheet();
    ASSERT_TRUE(sheet);
    QTest::keyClick(sheet, Qt::Key_Escape);
    // No settle() in between: the flag is already false when the key press returns.
    EXPECT_FALSE(opened.model->showingNewProject()) << "Escape clears the flag";
}

TEST(WindowDialogs, everySheetAndAlertIsAWindowModalDialogOfTheMainWindowTitledByWhatItAsks)
{
    SidebarWindow opened;
    auto& window = *opened.window;
    auto& model = *opened.model;
    auto& sidebar = *opened.sidebar;
    // A copy of the project, which the chapter below refers into and the later cases use, so both
    // stay valid whatever happens in the store.
    const auto project = opened.project();
    const auto& chapter = project.sections[2];
    struct Case {
        const char* title;
        std::function<QDialog*()> open;
    };
    // The cases share one window and run in turn, each dialog being closed and deleted before the
    // next opens. Some are opened by a model flag, the others by a direct call on the sidebar's
    // parts.
    const Case cases[] = {
        {"New Project",
            [&]() -> QDialog* {
                model.setShowingNewProject(true);
                return window.newProjectSheet();
            }},
        {"Export",
            [&]() -> QDialog* {
                model.setShowingExport(true);
                return window.exportSheet();
            }},
        {"That didn't work",
            [&]() -> QDialog* {
                model.setActionError("Not found: section sec_gone");
                return window.alert();
            }},
        {"Accept Suggestion",
            [&]() -> QDialog* {
                model.setStaleSuggestionToConfirm("sug_aaaaaaaa");
                return window.staleConfirmation();
            }},
        {"Rename chapter", [&]() -> QDialog* { return sidebar.rowActions().rename(chapter); }},
        {"Delete Section", [&]() -> QDialog* { return sidebar.rowActions().confirmDelete(project, chapter); }},
        {"Delete Project", [&]() -> QDialog* { return sidebar.switcher()->confirmDelete(); }},
        {"Delete Location", [&]() -> QDialog* { return sidebar.confirmEntryDelete(project.entries[1].id); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        QPointer<QDialog> dialog = c.open();
        ASSERT_TRUE(dialog);
        settle();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        const auto flags = dialog->windowFlags();
        // Qt::Dialog shares a bit with Qt::Window, so testing for a single bit would let a plain
        // window pass. The whole type field is compared instead.
        EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
        // The parent may be a widget deep inside the main window, so its top-level window is
        // compared and not the parent itself.
        EXPECT_EQ(dialog->parentWidget()->window(), &window);
        ASSERT_NE(dialog->windowHandle(), nullptr);
        // The native handle exists once the dialog has been shown. Its transient parent is what
        // ties the dialog to the main window for the window system.
        EXPECT_EQ(dialog->windowHandle()->transientParent(), window.windowHandle());
        // Closing must count as no answer. The delete questions are among the cases, so a close
        // taken for a yes would cost the project, and the count after the loop would not be 1.
        dialog->close();
        settle();
        EXPECT_FALSE(dialog) << "deleted once closed";
    }
    EXPECT_EQ(opened.store().projects().size(), 1u) << "closing answered nothing";
}
