#pragma once

#include <filesystem>

namespace vellory::app {

// Handing a file to the desktop: opening it in its default application and showing it in the file
// manager. The application uses the system's; tests put a recorder in its place.
class DesktopServices {
public:
    virtual ~DesktopServices() = default;

    // QDesktopServices on the file's URL (xdg-open, no shell). False when nothing opened it.
    virtual bool openFile(const std::filesystem::path& file);
    // The file selected in a file-manager window (org.freedesktop.FileManager1 over D-Bus), else
    // its folder opened. False when neither worked.
    virtual bool revealFile(const std::filesystem::path& file);

    // The one in use: the system's unless a test installed another.
    static DesktopServices& current();
    // Installs the given services (not owned) until called again; nullptr puts the system's back.
    static void install(DesktopServices* services);
};

} // namespace vellory::app
