#include "core/VelloryApplication.h"
#include "window/AppDelegate.h"
#include "window/QuitSignals.h"
#include "window/SingleInstance.h"
#include "window/VelloryApp.h"

#include <cstdio>
#include <cstdlib>

using namespace vellory::app;

namespace {

int run(int argc, char** argv)
{
    VelloryApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellory"));
    QApplication::setOrganizationDomain(QStringLiteral("app.vellory"));
    QGuiApplication::setDesktopFileName(QStringLiteral("app.vellory.Vellory"));

    // Before the library is opened or a port is bound: a second start only hands over its URLs.
    const auto urls = SingleInstance::openableURLs(QApplication::arguments().mid(1));
    SingleInstance instance(SingleInstance::defaultFolder());
    switch (instance.claim()) {
    case SingleInstance::Role::second:
        if (instance.handOver(urls))
            return 0;
        std::fprintf(stderr, "Vellory is already running but does not answer.\n");
        return 1;
    case SingleInstance::Role::alone:
        std::fprintf(stderr, "Vellory: %s Starting without checking for another Vellory.\n",
            qPrintable(instance.problem()));
        break;
    case SingleInstance::Role::first:
        if (!instance.problem().isEmpty())
            std::fprintf(stderr, "Vellory: %s\n", qPrintable(instance.problem()));
        break;
    }

    QuitSignals quitSignals;
    VelloryApp app(application.mainQueue(), urls);
    QObject::connect(&instance, &SingleInstance::urlsReceived, &app,
        [&app](const QStringList& received) { app.appDelegate().openURLs(received); });
    QObject::connect(&instance, &SingleInstance::activationRequested, &app, &VelloryApp::activate);
    app.activate();
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    // Everything is put away by the time run() returns: the author's changes written as the
    // application quit, the windows, threads and connections closed, the instance's files removed
    // and the clipboard handed to the desktop. What is left is freeing the process's memory piece
    // by piece, and in builds with checks a walk through all of it, which the system does at once.
    const int status = run(argc, argv);
    std::fflush(nullptr);
    std::_Exit(status);
}
