#pragma once

#include <QWidget>

#include <filesystem>
#include <optional>

class QKeyEvent;
class QTabWidget;

namespace vellory {
class MainQueue;
}

namespace vellory::app {

class AppModel;
class AssistantSettingsPane;
class GeneralSettings;
class MCPSettings;
class PrivacySettings;
class ToolSettings;
class Updater;

// The settings window, opened from "Settings…" and whenever the model asks for it: the General,
// Assistant, MCP, Tools and Privacy tabs. One per application; closing it only hides it. Every
// pane writes through at once, so closing loses nothing.
class SettingsWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int contentWidth = 620;
    static constexpr int contentHeight = 640;
    enum Tab { general, assistant, mcp, tools, privacy };

    // `helper` is vellory-mcp's path, none when this installation lacks it.
    SettingsWindow(AppModel& model, Updater& updater, MainQueue& queue,
        std::optional<std::filesystem::path> helper, QWidget* parent = nullptr);

    // Shows the window centred over `over` (the main window) and wholly on its screen, or brings it
    // to the front where it is when it is shown.
    void present(QWidget* over = nullptr);

    QTabWidget* tabs() const { return tabs_; }
    GeneralSettings* generalSettings() const { return general_; }
    MCPSettings* mcpSettings() const { return mcp_; }
    ToolSettings* toolSettings() const { return tools_; }

protected:
    // Escape closes it, as it does a sheet.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTabWidget* tabs_;
    GeneralSettings* general_;
    AssistantSettingsPane* assistant_;
    MCPSettings* mcp_;
    ToolSettings* tools_;
    PrivacySettings* privacy_;
};

} // namespace vellory::app
