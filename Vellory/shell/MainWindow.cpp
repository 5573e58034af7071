/*
 * Sets up the main window: the menus are built onto its own menu bar, and an empty central widget
 * fills the rest with the backdrop colour.
 */
#include "shell/MainWindow.h"

#include "shell/AppMenus.h"
#include "shell/Palette.h"

#include <QMenuBar>

namespace vellory::app {

MainWindow::MainWindow(AppModel& model, QWidget* parent)
    : QMainWindow(parent)
    , menus_(new AppMenus(*menuBar(), model, this))
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Vellory"));
    setMinimumSize(minimumWidth, minimumHeight);
    setAttribute(Qt::WA_QuitOnClose, true);
    resize(1200, 760);

    auto* content = new QWidget(this);
    QPalette backdrop = content->palette();
    backdrop.setColor(QPalette::Window, Palette::backdrop());
    content->setPalette(backdrop);
    // A plain child widget paints its palette's window colour only with this on.
    content->setAutoFillBackground(true);
    setCentralWidget(content);
}

} // namespace vellory::app
