/*
 * Passes files to the desktop through a replaceable object: current returns the installed
 * services, or a shared default when none are installed.
 */
#include "core/DesktopServices.h"

#include "core/FileReveal.h"

#include <QDesktopServices>
#include <QUrl>

namespace vellory::app {

namespace {

// Returns a reference to the pointer, so install can assign through it.
DesktopServices*& installed()
{
    static DesktopServices* services = nullptr;
    return services;
}

} // namespace

bool DesktopServices::openFile(const std::filesystem::path& file)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file.string())));
}

bool DesktopServices::revealFile(const std::filesystem::path& file)
{
    // Every outcome but failed counts as success, including the fallback.
    return FileReveal::reveal(file) != FileReveal::Outcome::failed;
}

DesktopServices& DesktopServices::current()
{
    static DesktopServices system;
    return installed() ? *installed() : system;
}

void DesktopServices::install(DesktopServices* services) { installed() = services; }

} // namespace vellory::app
