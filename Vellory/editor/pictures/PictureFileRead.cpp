#include "editor/pictures/PictureFileRead.h"

#include "platform/files/FileError.h"
#include "platform/files/RegularFile.h"
#include "store/ProjectStorage.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace vellory::app {

namespace {

constexpr std::size_t megabyte = 1024 * 1024;

QString quoted(const QString& name)
{
    return QStringLiteral("“") + name + QStringLiteral("”");
}

// The system's reason in the middle of a sentence.
QString reasonFor(int error)
{
    switch (error) {
    case ENODEV:
        return QStringLiteral("it is not a regular file");
    case EISDIR:
        return QStringLiteral("it is a folder");
    default: {
        QString reason = QString::fromStdString(std::generic_category().message(error));
        if (!reason.isEmpty())
            reason[0] = reason[0].toLower();
        return reason;
    }
    }
}

PictureFileRead unreadable(const QString& name, int error)
{
    return {std::nullopt,
        QStringLiteral("The file ") + quoted(name) + QStringLiteral(" could not be read: ") + reasonFor(error)
            + QStringLiteral(".")};
}

PictureFileRead tooLarge(const QString& name, std::uint64_t size)
{
    const auto megabytes = (size + megabyte - 1) / megabyte;
    return {std::nullopt,
        QStringLiteral("The file ") + quoted(name)
            + QStringLiteral(" is %1 MB; a picture can be at most %2 MB.")
                  .arg(megabytes)
                  .arg(ProjectStorage::maxImageBytes / megabyte)};
}

} // namespace

PictureFileRead readPictureFile(const QUrl& url)
{
    if (!url.isLocalFile())
        return {std::nullopt, QStringLiteral("Only picture files on this computer can be added, not web addresses.")};
    const QString path = url.toLocalFile();
    const QString name = QFileInfo(path).fileName();
    const std::string local = path.toStdString();
    // Looked at, links resolved, before anything is opened: opening a pipe or a device can wait or
    // do something.
    struct stat status { };
    if (::stat(local.c_str(), &status) != 0)
        return unreadable(name, errno);
    if (S_ISDIR(status.st_mode))
        return unreadable(name, EISDIR);
    if (!S_ISREG(status.st_mode))
        return unreadable(name, ENODEV);
    const auto limit = ProjectStorage::maxImageBytes;
    if (static_cast<std::uint64_t>(status.st_size) > limit)
        return tooLarge(name, static_cast<std::uint64_t>(status.st_size));
    try {
        // The author chose the file: a link to it is followed.
        const auto bytes = readRegularFile(local, limit, FileLinks::follow);
        return {std::vector<std::uint8_t>(bytes.begin(), bytes.end()), {}};
    } catch (const FileError& error) {
        // A file that grew past the limit while it was read.
        if (error.code().value() == EFBIG)
            return tooLarge(name, limit + 1);
        return unreadable(name, error.code().value());
    }
}

void readPictureFileInBackground(const QUrl& url, QObject* context, std::function<void(PictureFileRead)> done)
{
    QThreadPool::globalInstance()->start([url, receiver = QPointer<QObject>(context), done = std::move(done)] {
        auto outcome = readPictureFile(url);
        // The application object outlives every read; the receiver is checked on the GUI thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [receiver, done, outcome = std::move(outcome)]() mutable {
                if (receiver)
                    done(std::move(outcome));
            },
            Qt::QueuedConnection);
    });
}

} // namespace vellory::app
