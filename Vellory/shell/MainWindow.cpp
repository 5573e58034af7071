#include "shell/MainWindow.h"

namespace vellory::app {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Vellory"));
    setMinimumSize(minimumWidth, minimumHeight);
    resize(1200, 760);
}

} // namespace vellory::app
