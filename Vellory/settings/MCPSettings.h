#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <filesystem>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vellory {
class MainQueue;
}

namespace vellory::app {

class AppModel;
class CommandText;
class MCPServerSignals;
class SettingsForm;
class Toggle;

// The MCP tab: the server's switch, status, port, endpoint and token, and the two ways of
// connecting a client (a command line, and the desktop client's entry that starts vellory-mcp).
// Every setting lives in the server, which saves it; only the port waits for "Apply".
class MCPSettings : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds copiedFor {1500};

    // The "Copied" labels run on the queue's delays; `helper` is vellory-mcp's path, none when this
    // installation lacks it (the desktop client's section is then left out).
    MCPSettings(AppModel& model, MainQueue& queue, std::optional<std::filesystem::path> helper,
        QWidget* parent = nullptr);

    Toggle* enabledSwitch() const { return enabled_; }
    QLabel* statusLabel() const { return status_; }
    QLineEdit* portField() const { return port_; }
    QPushButton* applyButton() const { return apply_; }
    QLabel* endpointLabel() const { return endpoint_; }
    QLabel* tokenLabel() const { return token_; }
    QPushButton* showTokenButton() const { return showToken_; }
    QPushButton* copyTokenButton() const { return copyToken_; }
    QPushButton* regenerateButton() const { return regenerate_; }
    CommandText* commandLabel() const { return command_; }
    QPushButton* copyCommandButton() const { return copyCommand_; }
    QWidget* desktopSection() const { return desktopSection_; }
    QLabel* desktopConfigLabel() const { return desktopConfig_; }
    QPushButton* copyConfigButton() const { return copyConfig_; }
    QMessageBox* regenerateConfirmation() const { return confirmation_; }

    void applyPort();

protected:
    // The port field starts from the current port each time the tab is shown.
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void copy(const QString& text, const QString& key, bool secret);
    void confirmRegenerate();

    AppModel& model_;
    MainQueue& queue_;
    MCPServerSignals* signals_;
    SettingsForm* form_;
    Toggle* enabled_;
    QLabel* status_;
    QLineEdit* port_;
    QPushButton* apply_;
    QLabel* endpoint_;
    QLabel* token_;
    QPushButton* showToken_;
    QPushButton* copyToken_;
    QPushButton* regenerate_;
    CommandText* command_;
    QPushButton* copyCommand_;
    QWidget* desktopSection_ = nullptr;
    QLabel* desktopConfig_ = nullptr;
    QPushButton* copyConfig_ = nullptr;
    QPushButton* showConfigFile_ = nullptr;
    QPointer<QMessageBox> confirmation_;
    bool showingToken_ = false;
    // Which item was copied last ("token", "command" or "desktop"); its button reads "Copied".
    QString copied_;
};

} // namespace vellory::app
