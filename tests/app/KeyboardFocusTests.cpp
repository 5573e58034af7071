// Where the keyboard goes after the author's own actions: into the name of what was just made,
// back to the field after a menu of the menu bar, never to a clicked button; the settings window
// opens over the main window and Escape closes it.

#include "app/SidebarTestSupport.h"
#include "app/WindowTestSupport.h"
#include "overview/Page.h"
#include "overview/entry/EntryAliasesBox.h"
#include "overview/entry/EntryView.h"
#include "settings/SettingsWindow.h"
#include "widgets/EditableTitle.h"
#include "widgets/GrowingTextEdit.h"
#include "widgets/ScreenFit.h"
#include "window/DetailView.h"
#include "window/HeaderBar.h"
#include "window/NavLabel.h"
#include "window/RootView.h"
#include "window/VelloryApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

using namespace apptest;

namespace {

// The widget belongs to the current selection, so the tests fetch it again after each change of
// selection and do not keep an earlier pointer.
QWidget* detailContent(MainWindow& window)
{
    return window.rootView().detail()->content();
}

// The first entry's page shown in the active window, with the keyboard in its aliases field.
QLineEdit* focusAliasesOfFirstEntry(SidebarWindow& opened)
{
    // The window has to be active first: in an inactive one setFocus() is only remembered, and
    // hasFocus() stays false.
    opened.window->activateWindow();
    opened.model->setSelection(SidebarItem::entry(opened.project().entries[0].id));
    settle();
    auto* view = qobject_cast<EntryView*>(detailContent(*opened.window));
    if (!view)
        return nullptr;
    auto* aliases = view->aliasesBox()->field();
    aliases->setFocus();
    // A field comes back only if it really took the focus, so the callers' check for null also
    // proves the starting point of their test.
    return aliases->hasFocus() ? aliases : nullptr;
}

} // namespace

TEST(KeyboardFocus, aNewEntryTakesWhatIsTypedAsItsName)
{
    SidebarWindow opened;
    opened.window->activateWindow();
    // The window is already active here, so the caret can land in the new entry's title without a
    // click.
    opened.model->createEntry(EntryKind::character, std::nullopt);
    settle();
    auto* view = qobject_cast<EntryView*>(detailContent(*opened.window));
    ASSERT_NE(view, nullptr);
    auto* title = view->page()->editableTitle();
    EXPECT_TRUE(title->isEditing());
    // This has to stop the test on failure, as the next line types into whatever widget holds the
    // focus.
    ASSERT_EQ(QApplication::focusWidget(), title->field()) << "the caret in its name";
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Mara Venn"));
    settle();
    // No Return was pressed: typing alone must bring the name into the project. The new entry is
    // expected last in the list.
    const auto entries = opened.project().entries;
    EXPECT_EQ(entries.back().name, "Mara Venn");

    // Shown again later, the entry's page leaves the keyboard where it is.
    opened.model->setSelection(SidebarItem::overview());
    // Settling here lets the overview replace the entry's page before the entry is selected again,
    // so the page is truly left and shown anew.
    settle();
    opened.model->setSelection(SidebarItem::entry(entries.back().id));
    settle();
    view = qobject_cast<EntryView*>(detailContent(*opened.window));
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->page()->editableTitle()->isEditing());
}

TEST(KeyboardFocus, aNewSectionTakesWhatIsTypedAsItsTitle)
{
    SidebarWindow opened;
    opened.window->activateWindow();
    const auto before = opened.topLevel();
    opened.model->addSection(std::nullopt, std::nullopt);
    settle();
    const auto after = opened.topLevel();
    ASSERT_EQ(after.size(), before.size() + 1);
    // The cast gives null both when nothing has the focus and when another kind of widget has it.
    auto* field = qobject_cast<GrowingTextEdit*>(QApplication::focusWidget());
    ASSERT_NE(field, nullptr) << "the caret in its title";
    QTest::keyClicks(field, QStringLiteral("The Crossing"));
    settle();
    EXPECT_EQ(findSection(opened.project(), after.back())->title, "The Crossing");
}

TEST(KeyboardFocus, aClickedButtonLeavesTheKeyboardWhereItWas)
{
    SidebarWindow opened;
    auto* aliases = focusAliasesOfFirstEntry(opened);
    ASSERT_NE(aliases, nullptr);
    auto* overview = opened.window->rootView().header()->overviewButton();
    QTest::mouseClick(overview, Qt::LeftButton);
    settle();
    EXPECT_FALSE(overview->hasFocus());
    // Qt::TabFocus lacks the click bit, so Qt does not move the focus to the button on a mouse
    // press.
    EXPECT_EQ(overview->focusPolicy(), Qt::TabFocus) << "Tab still reaches it";
}

TEST(KeyboardFocus, escapeFromAMenuOfTheMenuBarGivesTheKeyboardBackToTheField)
{
    SidebarWindow opened;
    auto* aliases = focusAliasesOfFirstEntry(opened);
    ASSERT_NE(aliases, nullptr);
    settle();
    auto* bar = opened.window->menuBar();
    auto* first = bar->actions().front();
    bar->setActiveAction(first);
    settle();
    ASSERT_TRUE(first->menu()->isVisible());
    // The key goes to the menu itself, since an open popup takes the keyboard.
    QTest::keyClick(first->menu(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(first->menu()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), aliases);
    // Typing through focusWidget() and not through the kept pointer shows where real keys would
    // go. The exact match also needs the field to start empty.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Cap"));
    EXPECT_EQ(aliases->text(), QStringLiteral("Cap"));
}

TEST(KeyboardFocus, theSettingsWindowOpensCentredOverTheMainWindowAndEscapeClosesIt)
{
    AppHome home;
    VelloryApp app(mainQueue());
    auto& main = app.mainWindow();
    // Without a frame the centre is (699, 469) in whole pixels; the tolerance of 2 below leaves
    // room for rounding.
    main.setGeometry(200, 120, 1000, 700);
    main.show();
    settle();
    // The request goes through the model, so the path from there to the application's window is
    // covered too.
    app.model().requestSettings();
    settle();
    auto& settings = app.settingsWindow();
    ASSERT_TRUE(settings.isVisible());
    EXPECT_NEAR(settings.frameGeometry().center().x(), main.frameGeometry().center().x(), 2);
    EXPECT_NEAR(settings.frameGeometry().center().y(), main.frameGeometry().center().y(), 2);
    QTest::keyClick(&settings, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(settings.isVisible());
}
