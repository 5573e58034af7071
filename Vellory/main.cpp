#include "shell/MainWindow.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellory"));
    QApplication::setOrganizationDomain(QStringLiteral("app.vellory"));
    QApplication::setApplicationVersion(QStringLiteral(VELLORY_APP_VERSION));

    vellory::app::MainWindow window;
    window.show();
    return QApplication::exec();
}
