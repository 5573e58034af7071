// Where the keys go in the window's sheets and alerts: Return presses the confirming button, but
// Cancel in a deletion's confirmation; Escape cancels; the focus starts in the first field.

#include "app/SidebarTestSupport.h"
#include "app/WindowTestSupport.h"
#include "core/Alert.h"
#include "model/tree/ProjectTree.h"
#include "sidebar/OutlineRowActions.h"
#include "sidebar/ProjectSwitcher.h"
#include "sidebar/RenameDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <functional>

using namespace apptest;

namespace {

// The button Return presses: the dialog's visible default push button.
QString returnButton(QDialog& dialog)
{
    // Takes the first match. With no visible default button the result is an empty string, which
    // differs from each title the test expects.
    for (auto* button : dialog.findChildren<QPushButton*>()) {
        if (button->isDefault() && button->isVisible())
            return button->text();
    }
    return {};
}

} // namespace

// Opens each dialog in turn in one window, checks its default button and first focus, then cancels
// it with Escape. Because the window is shared, a dialog that acted on Escape would show up in the
// comparison with the starting project at the end.
TEST(DialogKeys, returnPressesTheConfirmingButtonOrCancelInADeletionsConfirmation)
{
    SidebarWindow opened;
    auto& window = *opened.window;
    auto& model = *opened.model;
    auto& sidebar = *opened.sidebar;
    // A copy taken before any dialog opens. It is the reference for the last check, and chapter
    // refers into it, so that reference stays valid whatever happens to the model.
    const auto project = opened.project();
    const auto& chapter = project.sections[2];
    struct Case {
        const char* title;
        std::function<QDialog*()> open;
        const char* returnPresses;
        // The first field, where the focus starts; none for an alert without one.
        std::function<QWidget*(QDialog&)> firstField;
    };
    const auto lineIn = [](QDialog& dialog) -> QWidget* { return dialog.findChild<QLineEdit*>(); };
    const Case cases[] = {
        {"New Project",
            [&]() -> QDialog* {
                model.setShowingNewProject(true);
                return window.newProjectSheet();
            },
            "Create", lineIn},
        {"That didn't work",
            [&]() -> QDialog* {
                model.setActionError("Not found: section sec_gone");
                return window.alert();
            },
            "OK", {}},
        {"Accept Suggestion",
            [&]() -> QDialog* {
                model.setStaleSuggestionToConfirm("sug_aaaaaaaa");
                return window.staleConfirmation();
            },
            "Accept Anyway", {}},
        {"Rename chapter", [&]() -> QDialog* { return sidebar.rowActions().rename(chapter); }, "Rename",
            lineIn},
        {"Delete Section", [&]() -> QDialog* { return sidebar.rowActions().confirmDelete(project, chapter); },
            "Cancel", {}},
        {"Delete Project", [&]() -> QDialog* { return sidebar.switcher()->confirmDelete(); }, "Cancel", {}},
        {"Delete Location", [&]() -> QDialog* { return sidebar.confirmEntryDelete(project.entries[1].id); },
            "Cancel", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // QPointer turns null when the dialog is destroyed, so the check after Escape asks that
        // the dialog is really gone; a merely hidden one would fail it.
        QPointer<QDialog> dialog = c.open();
        ASSERT_TRUE(dialog);
        settle();
        EXPECT_EQ(returnButton(*dialog), QString::fromUtf8(c.returnPresses));
        // An empty std::function tests false, so the alerts without a field skip the focus check.
        if (c.firstField) {
            EXPECT_EQ(dialog->focusWidget(), c.firstField(*dialog));
        }
        QTest::keyClick(dialog, Qt::Key_Escape);
        settle();
        EXPECT_FALSE(dialog) << "Escape cancels";
    }
    EXPECT_EQ(opened.store().projects().size(), 1u);
    EXPECT_EQ(opened.project(), project) << "Escape answered nothing";
}

// Presses Return in each of the three confirmations and expects the box gone with the library as
// it was. The closing part then clicks the destructive button, which shows that the confirmation
// can delete and that the earlier checks do not pass merely because nothing works.
TEST(DialogKeys, returnInADeletionsConfirmationDeletesNothing)
{
    SidebarWindow opened;
    auto& sidebar = *opened.sidebar;
    const auto project = opened.project();
    const std::function<QMessageBox*()> confirmations[] = {
        [&] { return sidebar.rowActions().confirmDelete(project, project.sections[2]); },
        [&] { return sidebar.switcher()->confirmDelete(); },
        [&] { return sidebar.confirmEntryDelete(project.entries[1].id); },
    };
    for (const auto& confirm : confirmations) {
        QPointer<QMessageBox> box = confirm();
        ASSERT_TRUE(box);
        settle();
        SCOPED_TRACE(box->windowTitle().toStdString());
        // The key goes to the widget that holds the focus inside the box, as a real key press
        // would, so the result depends on both the focus and the default button.
        auto* focused = box->focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, Qt::Key_Return);
        settle();
        EXPECT_FALSE(box) << "Return answered it";
        EXPECT_EQ(opened.store().projects().size(), 1u);
        EXPECT_EQ(opened.project(), project);
    }

    // The Delete button still deletes.
    QPointer<QMessageBox> box = sidebar.confirmEntryDelete(project.entries[1].id);
    // The button is found by its role, so the test does not depend on its caption. Without one the
    // pointer stays null and the assertion stops the test before the click.
    QAbstractButton* remove = nullptr;
    for (auto* candidate : box->buttons()) {
        if (box->buttonRole(candidate) == QMessageBox::DestructiveRole)
            remove = candidate;
    }
    ASSERT_NE(remove, nullptr);
    remove->click();
    settle();
    EXPECT_EQ(opened.project().entries.size(), project.entries.size() - 1);
}

// Runs the sheet once per field, each time in a new window, since Return closes the sheet and
// creates a project. A title is typed first, then the focus moves to the field under test and
// Return is pressed there. The typed title must survive that move and reach the stored project.
TEST(DialogKeys, theNewProjectSheetTakesTypingInItsTitleAndReturnInAnyFieldCreates)
{
    // Each finder runs after the title has been typed. The first returns whatever has the focus
    // then, the title itself; the index 1 in two others picks the second child of that type.
    const struct {
        const char* field;
        std::function<QWidget*(QDialog&)> find;
    } fields[] = {
        {"the title", [](QDialog& sheet) -> QWidget* { return sheet.focusWidget(); }},
        {"the author", [](QDialog& sheet) -> QWidget* { return sheet.findChildren<QLineEdit*>()[1]; }},
        {"the language", [](QDialog& sheet) -> QWidget* { return sheet.findChild<QComboBox*>(); }},
        {"a kind", [](QDialog& sheet) -> QWidget* { return sheet.findChildren<QAbstractButton*>()[1]; }},
    };
    for (const auto& f : fields) {
        SCOPED_TRACE(f.field);
        OpenWindow opened {QSize {1200, 760}, false};
        opened.model->setShowingNewProject(true);
        QPointer<QDialog> sheet = opened.window->newProjectSheet();
        ASSERT_TRUE(sheet);
        settle();
        // The cast gives null both when nothing has the focus and when something other than a line
        // edit has it, so one assertion covers both.
        auto* title = qobject_cast<QLineEdit*>(sheet->focusWidget());
        ASSERT_NE(title, nullptr) << "the focus starts in the title";
        // The space in the title matters: on a focused button a space is a press, so misplaced
        // focus could set off a button instead of adding text.
        QTest::keyClicks(title, QStringLiteral("Harbour Lights"));
        EXPECT_TRUE(sheet) << "a space typed closes nothing";
        EXPECT_EQ(title->text(), QStringLiteral("Harbour Lights"));
        auto* field = f.find(*sheet);
        ASSERT_NE(field, nullptr);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
        settle();
        EXPECT_FALSE(sheet);
        EXPECT_FALSE(opened.model->showingNewProject());
        // Exactly one project shows that Return created it once, and that the sheet did not close
        // as a cancel would.
        ASSERT_EQ(opened.store().projects().size(), 1u);
        EXPECT_EQ(opened.store().projects().front().title, "Harbour Lights");
    }
}
