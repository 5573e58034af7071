#include "editor/blocks/PicturePaste.h"

#include "pictures/PictureType.h"
#include "platform/files/FileDescriptor.h"
#include "platform/files/FileError.h"
#include "platform/files/RegularFile.h"
#include "store/ProjectStorage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QList>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <span>
#include <string>

namespace vellory::app {

namespace {

// The picture formats a copy may carry itself, the ones the clipboards of this desktop give.
constexpr const char* copiedPictureTypes[] = {"image/png", "image/tiff"};

const QString gnomeCopiedFiles = QStringLiteral("x-special/gnome-copied-files");

// The file URLs that were copied: "copy" or "cut" on the first line of the file managers' own
// list, one URL a line after it; else the standard list.
QList<QUrl> copiedURLs(const QMimeData& data)
{
    if (data.hasFormat(gnomeCopiedFiles)) {
        const auto lines = QString::fromUtf8(data.data(gnomeCopiedFiles)).split(QLatin1Char('\n'));
        QList<QUrl> urls;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const auto line = lines[i].trimmed();
            if (!line.isEmpty())
                urls.push_back(QUrl(line));
        }
        if (!urls.isEmpty())
            return urls;
    }
    return data.hasUrls() ? data.urls() : QList<QUrl> {};
}

// Whether the file is a regular file that starts like a picture. Opened without waiting, so a
// pipe or a device is turned away before anything is read from it.
bool isPictureFile(const std::string& path)
{
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat status { };
    if (!file.isOpen() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    std::uint8_t header[64];
    const auto count = ::read(file.get(), header, sizeof header);
    return count > 0 && sniffPictureType({header, static_cast<std::size_t>(count)}).has_value();
}

std::span<const std::uint8_t> bytesOf(const std::string& text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::vector<std::uint8_t> copyOf(std::span<const std::uint8_t> bytes)
{
    return {bytes.begin(), bytes.end()};
}

} // namespace

std::optional<std::vector<std::uint8_t>> pastedPicture(const QMimeData& data)
{
    for (const auto& url : copiedURLs(data)) {
        if (!url.isLocalFile())
            continue;
        const auto path = url.toLocalFile().toStdString();
        if (!isPictureFile(path))
            continue;
        std::string bytes;
        try {
            // The author chose the file in the file manager: a link to it is followed.
            bytes = readRegularFile(path, ProjectStorage::maxImageBytes, FileLinks::follow);
        } catch (const FileError&) {
            return std::nullopt;
        }
        return copyOf(bytesOf(bytes));
    }
    if (data.hasText())
        return std::nullopt;
    for (const auto* type : copiedPictureTypes) {
        const auto picture = data.data(QString::fromLatin1(type));
        if (!picture.isEmpty())
            return copyOf({reinterpret_cast<const std::uint8_t*>(picture.constData()),
                static_cast<std::size_t>(picture.size())});
    }
    return std::nullopt;
}

bool mayHoldPicture(const QMimeData& data)
{
    const auto urls = copiedURLs(data);
    if (std::any_of(urls.cbegin(), urls.cend(), [](const QUrl& url) { return url.isLocalFile(); }))
        return true;
    return !data.hasText()
        && std::any_of(std::begin(copiedPictureTypes), std::end(copiedPictureTypes),
            [&](const char* type) { return data.hasFormat(QString::fromLatin1(type)); });
}

} // namespace vellory::app
