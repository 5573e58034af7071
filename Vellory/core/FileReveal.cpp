/*
 * Shows an item in the desktop's file manager by trying two routes in turn. reveal gets the routes
 * as functions and takes a false from the first as the sign to try the second, so other routes can
 * be passed in place of those from systemRoutes.
 */
#include "core/FileReveal.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDesktopServices>

namespace vellory::app::FileReveal {

namespace {

// A file manager that does not answer must not hold the window up for D-Bus's 25 seconds.
constexpr int showItemsTimeout = 3000;

bool showItemsOverDBus(const QString& itemURI)
{
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusInterface fileManager(QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"), QStringLiteral("org.freedesktop.FileManager1"), bus);
    if (!fileManager.isValid())
        return false;
    fileManager.setTimeout(showItemsTimeout);
    const QDBusReply<void> reply
        = fileManager.call(QStringLiteral("ShowItems"), QStringList {itemURI}, QString());
    // The reply carries no value, so its validity is the whole answer: an error or a timeout makes
    // it invalid, and reveal goes on to the folder.
    return reply.isValid();
}

} // namespace

Routes systemRoutes()
{
    return {showItemsOverDBus, [](const QUrl& folder) { return QDesktopServices::openUrl(folder); }};
}

Outcome reveal(const std::filesystem::path& item, const Routes& routes)
{
    const QString path = QString::fromStdString(item.string());
    // An unset route is skipped, because calling an empty std::function throws.
    if (routes.showItems && routes.showItems(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)))
        return Outcome::shown;
    std::error_code ignored;
    // With an error code passed, a failed lookup counts as "not a folder" instead of throwing, and
    // the parent is opened.
    const auto folder = std::filesystem::is_directory(item, ignored) ? item : item.parent_path();
    if (routes.openFolder && routes.openFolder(QUrl::fromLocalFile(QString::fromStdString(folder.string()))))
        return Outcome::folderOpened;
    return Outcome::failed;
}

} // namespace vellory::app::FileReveal
