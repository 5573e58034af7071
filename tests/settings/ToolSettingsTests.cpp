/*
 * Checks the page of tool switches against the tool registry and the running MCP server. A click
 * on a switch reaches the server, which drops the tool from its listing, and the choice is stored
 * in the defaults; a change made on the server comes back to the switch and to the button that
 * turns all tools on. Two tests build the page by itself over a model. The last one opens the
 * settings window, because real visibility and geometry need a shown window.
 */
#include "core/AppModel.h"
#include "mcp/server/MCPServer.h"
#include "mcp/tools/ToolRegistry.h"
#include "settings/CurlMCPClient.h"
#include "settings/MCPSettings.h"
#include "settings/SettingsWindow.h"
#include "settings/ToolSettings.h"
#include "support/WindowTestSupport.h"
#include "widgets/Toggle.h"
#include "window/VelloryApp.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

using namespace apptest;

TEST(ToolSettings, oneSwitchPerToolInItsGroupWithItsKindWord)
{
    AppHome home;
    auto model = home.makeModel();
    ToolSettings tools(*model);
    EXPECT_EQ(tools.groupHeadings(),
        QStringList({QStringLiteral("Project"), QStringLiteral("Manuscript"), QStringLiteral("Review"),
            QStringLiteral("Story bible"), QStringLiteral("Output")}));
    std::map<Tool::Group, int> perGroup;
    for (const auto& tool : model->registry().tools())
        ++perGroup[tool.group];
    EXPECT_EQ(perGroup,
        (std::map<Tool::Group, int> {{Tool::Group::project, 6}, {Tool::Group::manuscript, 13},
            {Tool::Group::review, 4}, {Tool::Group::storyBible, 8}, {Tool::Group::output, 3}}));

    const auto switches = tools.switches();
    // 6 + 13 + 4 + 8 + 3 = 34, so a new tool changes both this total and its group's count above.
    ASSERT_EQ(switches.size(), 34U);
    // The outer loop follows the groups and the inner one the registry, so the registry itself
    // need not be sorted by group. The lists hold pointers: equality means the very same switches,
    // not similar ones.
    std::vector<Toggle*> expectedOrder;
    for (auto group : allCases<Tool::Group>()) {
        for (const auto& tool : model->registry().tools()) {
            if (tool.group == group)
                expectedOrder.push_back(tools.toolSwitch(tool.name));
        }
    }
    EXPECT_EQ(switches, expectedOrder) << "groups in their order, the registry's order within each";
    for (auto* toggle : switches)
        EXPECT_TRUE(toggle->isChecked());

    const std::pair<const char*, const char*> kinds[] = {{"delete_section", "deletes, with backup"},
        {"delete_block", "deletes, with backup"}, {"delete_entry", "deletes, with backup"},
        {"list_projects", "reads"}, {"create_project", "writes"}};
    // The word comes from the tool's two flags, not from its name. Each name in the table must be
    // registered, because the search result is dereferenced directly.
    for (const auto& [name, word] : kinds) {
        SCOPED_TRACE(name);
        const auto& found = *std::find_if(model->registry().tools().begin(), model->registry().tools().end(),
            [&](const Tool& tool) { return tool.name == name; });
        EXPECT_EQ(ToolSettings::kindWord(found.readOnly, found.destructive), QString::fromUtf8(word));
        // The word is shown on the switch's row, beside the tool's name.
        auto* row = tools.toolSwitch(name)->parentWidget();
        QStringList texts;
        for (auto* label : row->findChildren<QLabel*>())
            texts << label->text();
        EXPECT_TRUE(texts.contains(QString::fromUtf8(word)));
        EXPECT_TRUE(texts.contains(QString::fromUtf8(name)));
        EXPECT_TRUE(texts.contains(QString::fromStdString(found.summary)));
    }
}

TEST(ToolSettings, aSwitchedOffToolDisappearsFromToolListsUntilAllAreTurnedOn)
{
    AppHome home;
    auto model = home.makeModel();
    auto& server = model->mcp();
    // The server may not be up yet when the model is made, and the client below needs its
    // endpoint.
    ASSERT_TRUE(waitFor([&] { return server.isRunning(); }));
    ToolSettings tools(*model);
    auto* turnAllOn = tools.turnAllOnButton();
    // The page is not shown in this test, so isVisible() would be false whatever the button's
    // state. isVisibleTo() asks whether it would appear if the page did.
    EXPECT_FALSE(turnAllOn->isVisibleTo(&tools)) << "nothing is off: only the note";

    tools.toolSwitch("delete_section")->click();
    EXPECT_FALSE(server.isToolEnabled("delete_section"));
    EXPECT_TRUE(turnAllOn->isVisibleTo(&tools));
    // The defaults hold the names that are off, so a tool absent from the list counts as on.
    EXPECT_EQ(
        home.defaults().value("mcpDisabledTools"), JSONValue(JSONValue::Array {JSONValue("delete_section")}));

    CurlMCPClient client(server.endpoint(), server.token());
    const auto session = client.initialize("lister");
    ASSERT_TRUE(session);
    const auto listed = client.listTools(*session);
    EXPECT_EQ(listed.status, 200);
    // Finding the neighbour first proves that a real listing came back; without it, the absence of
    // delete_section would prove nothing. The quotes make the search match whole names.
    EXPECT_NE(listed.body.find("\"delete_block\""), std::string::npos);
    EXPECT_EQ(listed.body.find("\"delete_section\""), std::string::npos);

    // A name no tool bears, left from an older tool set, keeps the button until it is pressed.
    server.setToolEnabled("retired_tool", false);
    // The button has to clear the server's whole set: retired_tool has no switch, so turning on
    // the visible switches alone would leave it behind.
    turnAllOn->click();
    EXPECT_TRUE(server.disabledTools().empty());
    EXPECT_TRUE(tools.toolSwitch("delete_section")->isChecked());
    EXPECT_FALSE(turnAllOn->isVisibleTo(&tools));
    // The same session sees the tool again, with no new initialize.
    EXPECT_NE(client.listTools(*session).body.find("\"delete_section\""), std::string::npos);

    // A change made elsewhere shows on the switch.
    server.setToolEnabled("list_projects", false);
    EXPECT_FALSE(tools.toolSwitch("list_projects")->isChecked());
}

TEST(ToolSettings, turnAllToolsOnShowsOnlyWhileAToolIsOffAndSitsLikeTheOtherButtons)
{
    AppHome home;
    home.environment().set("VELLORY_UPDATE_FEED_URL", "");
    VelloryApp app(mainQueue());
    auto& window = app.settingsWindow();
    // The tab is chosen before the window shows, since a widget on a tab that is not current is
    // never visible.
    window.tabs()->setCurrentIndex(SettingsWindow::tools);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* tools = window.toolSettings();
    auto* turnAllOn = tools->turnAllOnButton();
    EXPECT_FALSE(turnAllOn->isVisible()) << "nothing is off";

    app.model().mcp().setToolEnabled("delete_section", false);
    settle();
    EXPECT_TRUE(turnAllOn->isVisible()) << "a change made elsewhere";

    // As the MCP tab's buttons: the same face and height, at the row's trailing edge.
    auto* copyCommand = window.mcpSettings()->copyCommandButton();
    EXPECT_EQ(turnAllOn->font(), copyCommand->font());
    // The other button sits on a tab that is not current and may not have been laid out, so size
    // hints are compared, not actual heights.
    EXPECT_EQ(turnAllOn->sizeHint().height(), copyCommand->sizeHint().height());
    auto* row = turnAllOn->parentWidget();
    // Both values are in the row's coordinates: a child's geometry is relative to its parent.
    // Equal right edges mean that no gap is left.
    EXPECT_EQ(turnAllOn->geometry().right(), row->contentsRect().right());

    turnAllOn->click();
    settle();
    EXPECT_FALSE(turnAllOn->isVisible());
    window.close();
}
