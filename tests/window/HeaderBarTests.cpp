/*
 * Drives the header bar of a real window and checks it against the model in both directions:
 * changes to the project or selection must show in the bar, and its buttons and shortcut must
 * change the model. The export test also follows the sheet from opening to its removal. The last
 * test starts the whole application object to show that a request made on the model opens the
 * settings window.
 */
#include "settings/SettingsWindow.h"
#include "store/ProjectOperations.h"
#include "support/WindowTestSupport.h"
#include "window/ColumnDivider.h"
#include "window/HeaderBar.h"
#include "window/NavLabel.h"
#include "window/RootView.h"
#include "window/VelloryApp.h"

#include <gtest/gtest.h>

#include <QLabel>

using namespace apptest;

namespace {

// The reference points into the window, so it is valid only while opened lives.
HeaderBar& header(const OpenWindow& opened)
{
    return *opened.window->rootView().header();
}

} // namespace

TEST(HeaderBar, showsTheOpenProjectsTitleAsPlainText)
{
    struct Case {
        const char* title;
        QString shown;
    };
    // An empty title gets a placeholder, and markup has to appear letter for letter, which the
    // plain text format ensures.
    const Case cases[] = {
        {"", QStringLiteral("Untitled project")},
        {"<b>x</b>", QStringLiteral("<b>x</b>")},
        {"The Night Ferry", QStringLiteral("The Night Ferry")},
    };
    OpenWindow opened;
    auto* title = header(opened).titleLabel();
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    EXPECT_TRUE(title->testAttribute(Qt::WA_TransparentForMouseEvents)) << "the buttons under it still work";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // The rows rename the same project in one window, so the label has to follow each change
        // and not just be right when first built.
        opened.store().library().update(opened.ferry.id, {.title = std::string(c.title)}, false);
        EXPECT_EQ(header(opened).shownTitle(), c.shown);
        EXPECT_EQ(title->text(), c.shown);
        EXPECT_TRUE(title->isVisible());
    }

    opened.model->setProjectID(std::nullopt);
    EXPECT_FALSE(title->isVisible());
}

TEST(HeaderBar, exportNeedsAProjectAndOpensOnItsShortcut)
{
    OpenWindow opened;
    QApplication::setActiveWindow(opened.window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(opened.window.get()));
    auto* exportButton = header(opened).exportButton();
    EXPECT_TRUE(exportButton->isEnabled());

    // The keys go to the window itself, not to the button, so this tests the shortcut and not a
    // click.
    QTest::keyClick(opened.window.get(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(opened.model->showingExport());
    EXPECT_TRUE(exportButton->isActive());
    ASSERT_NE(opened.window->exportSheet(), nullptr);
    EXPECT_TRUE(opened.window->exportSheet()->isVisible());
    EXPECT_EQ(opened.window->exportSheet()->windowModality(), Qt::WindowModal);
    opened.window->exportSheet()->close();
    EXPECT_FALSE(opened.model->showingExport()) << "closing the sheet clears its flag";
    // The flag is checked straight after close(), but the sheet is expected to be gone only after
    // settling.
    settle();
    EXPECT_EQ(opened.window->exportSheet(), nullptr);

    opened.model->setProjectID(std::nullopt);
    EXPECT_FALSE(exportButton->isEnabled());
    // The same keys without a project: disabling the button is not enough, the shortcut has to do
    // nothing as well.
    QTest::keyClick(opened.window.get(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(opened.model->showingExport());
}

TEST(HeaderBar, buttonsSelectTheOverviewAndToggleTheInspector)
{
    OpenWindow opened;
    auto& bar = header(opened);
    // Starting from a section leaves the overview button inactive, so the click has something to
    // change.
    opened.model->setSelection(SidebarItem::section(opened.crossing().id));
    EXPECT_FALSE(bar.overviewButton()->isActive());
    bar.overviewButton()->click();
    EXPECT_EQ(opened.model->selection(), SidebarItem::overview());
    EXPECT_TRUE(bar.overviewButton()->isActive());

    EXPECT_EQ(bar.inspectorButton()->title(), QStringLiteral("Review")) << "the assistant is not ready";
    // The divider's label has to use the same word as the button, since both name the same pane.
    EXPECT_EQ(opened.window->rootView().inspectorDivider()->label(), QStringLiteral("Review width"));
    EXPECT_TRUE(bar.inspectorButton()->isActive());
    bar.inspectorButton()->click();
    EXPECT_FALSE(opened.model->showInspector());
    EXPECT_FALSE(bar.inspectorButton()->isActive());
}

TEST(HeaderBar, aSettingsRequestOpensTheSettingsWindow)
{
    AppHome home;
    VelloryApp app(mainQueue());
    EXPECT_FALSE(app.settingsWindow().isVisible());
    // The request is made on the model alone, and the window must be visible by the time the call
    // returns.
    app.model().requestSettings();
    EXPECT_TRUE(app.settingsWindow().isVisible());
}
