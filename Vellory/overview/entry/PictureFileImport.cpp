#include "overview/entry/PictureFileImport.h"

#include "platform/files/FileError.h"
#include "platform/files/RegularFile.h"
#include "store/ProjectStorage.h"
#include "store/StoreError.h"

#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace vellory::app {

namespace {

StoreError notALocalFile() { return StoreError::invalidArgument("Only files on this computer can be added."); }

// The store's own sentence, from the file's size as it is now.
void checkSizeOf(const std::string& path)
{
    struct stat status { };
    if (::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode))
        ProjectStorage::checkPictureSize(std::uint64_t(status.st_size));
}

} // namespace

ImportedPicture importPictureFile(const QUrl& url)
{
    if (!url.isLocalFile())
        throw notALocalFile();
    const QString path = url.toLocalFile();
    const std::string local = path.toStdString();
    checkSizeOf(local);
    try {
        // The author chose the file: a link to it is followed.
        const auto bytes = readRegularFile(local, ProjectStorage::maxImageBytes, FileLinks::follow);
        return {std::vector<std::uint8_t>(bytes.begin(), bytes.end()), QFileInfo(path).suffix().toStdString()};
    } catch (const FileError& error) {
        switch (error.code().value()) {
        case EISDIR:
        case ENODEV:
            throw notALocalFile();
        case EFBIG:
            // It grew while it was read.
            checkSizeOf(local);
            ProjectStorage::checkPictureSize(ProjectStorage::maxImageBytes + 1);
            break;
        default:
            break;
        }
        throw StoreError::invalidArgument(error.message());
    }
}

} // namespace vellory::app
