#include "core/AppModel.h"
#include "mcp/server/MCPServer.h"
#include "mcpstatus/MCPIndicator.h"
#include "platform/UserDefaults.h"
#include "settings/CurlMCPClient.h"
#include "settings/SettingsWindow.h"
#include "tools/vellory-shot/ShotViews.h"
#include "update/UpdatePrompt.h"
#include "window/HeaderBar.h"
#include "window/MainWindow.h"
#include "window/RootView.h"
#include "window/VelloryApp.h"

#include <QTabWidget>

#include <cstdlib>

namespace vellory::shot {

namespace {

Shot settingsTab(app::VelloryApp& app, app::SettingsWindow::Tab tab)
{
    auto& window = app.settingsWindow();
    window.tabs()->setCurrentIndex(tab);
    return Shot {&window};
}

} // namespace

void configureUpdates(const std::filesystem::path&)
{
    ::setenv("VELLORY_UPDATE_FEED_URL", "https://updates.vellory.app/linux/feed.json", 1);
    // Any 32 bytes make a key the updater accepts. Automatic checks are off, so that nothing is
    // fetched and the picture is the same on every run.
    ::setenv("VELLORY_UPDATE_PUBLIC_KEY", "11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo=", 1);
    UserDefaults defaults(UserDefaults::standardPath());
    defaults.set("updateAutomaticallyChecks", false);
    defaults.set("updateLastCheckDate", std::string("2025-03-14T08:30:00.000Z"));
}

Shot settingsGeneral(app::VelloryApp& app)
{
    return settingsTab(app, app::SettingsWindow::general);
}

// A port of its own, so that the port field and the status agree; and vellory-mcp where an
// installation keeps it, so that the desktop client's section shows. Checks that draw the same
// views at the same time name other ports in VELLORY_SHOT_PORTS (the first of two).
void setShotPort(int offset)
{
    const char* given = std::getenv("VELLORY_SHOT_PORTS");
    const int first = given != nullptr && std::atoi(given) > 0 ? std::atoi(given) : 18417;
    ::setenv("VELLORY_MCP_PORT", std::to_string(first + offset).c_str(), 1);
}

void fixMCPPort(const std::filesystem::path&)
{
    setShotPort(0);
}

void fixPopoverPort(const std::filesystem::path&)
{
    setShotPort(1);
}

Shot settingsMCP(app::VelloryApp& app)
{
    auto window = std::make_unique<app::SettingsWindow>(app.model(), app.updater(), app.model().queue(),
        std::filesystem::path("/usr/lib/vellory/vellory-mcp"));
    window->tabs()->setCurrentIndex(app::SettingsWindow::mcp);
    auto* widget = window.get();
    return Shot {widget, std::move(window)};
}

Shot settingsTools(app::VelloryApp& app)
{
    app.model().mcp().setToolEnabled("delete_section", false);
    return settingsTab(app, app::SettingsWindow::tools);
}

Shot settingsPrivacy(app::VelloryApp& app)
{
    return settingsTab(app, app::SettingsWindow::privacy);
}

Shot mcpPopover(app::VelloryApp& app)
{
    auto& server = app.model().mcp();
    while (server.state().kind == MCPServer::State::Kind::starting)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    apptest::CurlMCPClient client(server.endpoint(), server.token());
    for (const char* name : {"notes-script", "Claude Desktop", "Claude Code"})
        client.initialize(name);
    auto& window = app.mainWindow();
    auto* indicator = window.rootView().header()->mcpIndicator();
    indicator->showDetails();
    auto* popover = indicator->popover();
    return Shot {
        &window, {}, popover, [indicator, popover, &window] {
            // Where the indicator puts it, on a screen the window fills.
            const QRect at(indicator->mapTo(&window, QPoint()), QSize(indicator->width(), indicator->sizeHint().height()));
            return app::MCPIndicator::popoverPlace(at, popover->size(), window.rect(), QRect());
        }};
}

Shot updateAvailable(app::VelloryApp& app)
{
    app::UpdateFeed::Offer offer {"1.5", "52", *URL::parse("https://vellory.app/download"),
        "Picture briefs keep their references. Exports of long manuscripts are faster, and the MCP server "
        "lists tools in groups."};
    app.updatePrompt().offer(offer);
    return Shot {&app.mainWindow(), {}, app.updatePrompt().box()};
}

} // namespace vellory::shot
