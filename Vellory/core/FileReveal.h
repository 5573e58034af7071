#pragma once

#include <QString>
#include <QUrl>

#include <filesystem>
#include <functional>

namespace vellory::app {

// Showing a file or folder to the author in the desktop's file manager.
namespace FileReveal {

// The two ways there: the file manager's ShowItems over D-Bus (a window with the item selected),
// and opening a folder with the desktop's default application. Each says whether it got through.
struct Routes {
    std::function<bool(const QString& itemURI)> showItems;
    std::function<bool(const QUrl& folder)> openFolder;
};

enum class Outcome { shown, folderOpened, failed };

// org.freedesktop.FileManager1 on the session bus, and QDesktopServices.
Routes systemRoutes();

// Selects the item in a file-manager window; when no file manager answers, opens the folder (the
// item itself when it is a folder, else the folder holding it). The caller tells the author when
// both fail.
Outcome reveal(const std::filesystem::path& item, const Routes& routes = systemRoutes());

} // namespace FileReveal

} // namespace vellory::app
