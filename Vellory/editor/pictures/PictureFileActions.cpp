/*
 * Opens or reveals a picture file through replaceable desktop routes, after checking that a
 * regular file is there, and turns each failure into a sentence.
 */
#include "editor/pictures/PictureFileActions.h"

#include <QDesktopServices>

#include <sys/stat.h>

namespace vellory::app {

namespace {

bool isRegularFile(const std::filesystem::path& file)
{
    // lstat looks at a link itself where stat would follow it, so a link to a picture is reported
    // as missing.
    struct stat status { };
    return ::lstat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

QString missing(const std::filesystem::path& file)
{
    return QStringLiteral("The picture file “") + QString::fromStdString(file.filename().string())
        + QStringLiteral("” is missing.");
}

} // namespace

PictureFileActions PictureFileActions::system()
{
    return {[](const QUrl& file) { return QDesktopServices::openUrl(file); }, FileReveal::systemRoutes()};
}

PictureFileActions& PictureFileActions::current()
{
    // Returned by reference and looked up at each action, so a replaced route takes effect from
    // the next call.
    static PictureFileActions actions = system();
    return actions;
}

std::optional<QString> openPictureFile(const std::filesystem::path& file)
{
    if (!isRegularFile(file))
        return missing(file);
    const auto& open = PictureFileActions::current().open;
    // An unset route counts as a failure; calling an empty std::function would throw.
    if (!open || !open(QUrl::fromLocalFile(QString::fromStdString(file.string()))))
        return QStringLiteral("No application could open the picture.");
    return std::nullopt;
}

std::optional<QString> revealPictureFile(const std::filesystem::path& file)
{
    if (!isRegularFile(file))
        return missing(file);
    if (FileReveal::reveal(file, PictureFileActions::current().reveal) == FileReveal::Outcome::failed)
        return QStringLiteral("The file manager could not be opened.");
    return std::nullopt;
}

} // namespace vellory::app
