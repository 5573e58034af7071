#include "shell/SettingsWindow.h"

namespace vellory::app {

SettingsWindow::SettingsWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("settings"));
    setWindowTitle(QStringLiteral("Settings"));
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(contentWidth, contentHeight);
}

void SettingsWindow::present()
{
    show();
    raise();
    activateWindow();
}

} // namespace vellory::app
