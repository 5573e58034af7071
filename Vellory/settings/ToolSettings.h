#pragma once

#include <QStringList>
#include <QWidget>

#include <string>
#include <utility>
#include <vector>

class QPushButton;

namespace vellory::app {

class AppModel;
class MCPServerSignals;
class SettingsForm;
class Toggle;

// The Tools tab: one switch per MCP tool, grouped as the registry groups them, so that the author
// can keep MCP clients from using a tool. The switches edit the server's set of switched-off
// tools, which the server saves and enforces; they follow changes made elsewhere.
class ToolSettings : public QWidget {
    Q_OBJECT

public:
    explicit ToolSettings(AppModel& model, QWidget* parent = nullptr);

    // "reads", "deletes, with backup" or "writes".
    static QString kindWord(bool readOnly, bool destructive);

    Toggle* toolSwitch(const std::string& name) const;
    // In the registry's order within each group, the groups in their declared order.
    std::vector<Toggle*> switches() const;
    // The section headings shown, in order.
    QStringList groupHeadings() const;
    QPushButton* turnAllOnButton() const { return turnAllOn_; }

private:
    void refresh();

    AppModel& model_;
    MCPServerSignals* signals_;
    SettingsForm* form_;
    QPushButton* turnAllOn_;
    QWidget* turnAllOnRow_;
    std::vector<std::pair<std::string, Toggle*>> switches_;
    QStringList headings_;
};

} // namespace vellory::app
