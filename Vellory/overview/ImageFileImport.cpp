/*
 * Reads a local image file into memory within the store's size limit. The file is opened once, and
 * its type, size and contents all come from that one descriptor, so replacing the path midway
 * cannot mix two files. The size is checked before reading and again on the bytes received;
 * failures are thrown as StoreError.
 */
#include "overview/ImageFileImport.h"

#include "store/ProjectStorage.h"
#include "store/StoreError.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vellory::app {

namespace {

// Closes the file on every way out of readImageFile(), including a throw. It cannot be copied, as
// two owners would close the same descriptor twice.
class Descriptor {
public:
    explicit Descriptor(int descriptor)
        : descriptor_(descriptor)
    {
    }
    ~Descriptor()
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return descriptor_; }

private:
    int descriptor_;
};

StoreError notALocalFile() { return StoreError::invalidArgument("Only files on this computer can be added."); }

// Takes the error as a value, so errno is read before the string building here can change it.
StoreError unreadable(const QString& path, int error)
{
    return StoreError::invalidArgument("“" + QFileInfo(path).fileName().toStdString() + "” could not be read: "
        + std::strerror(error) + ".");
}

} // namespace

ImportedImage readImageFile(const QUrl& url)
{
    if (!url.isLocalFile())
        throw notALocalFile();
    const QString path = url.toLocalFile();
    // Non-blocking, so that opening a FIFO with no writer returns at once.
    const Descriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.get() < 0)
        throw unreadable(path, errno);
    struct stat status { };
    if (::fstat(file.get(), &status) != 0)
        throw unreadable(path, errno);
    // Refuses directories, FIFOs and devices, for which the size says nothing about how much can
    // be read.
    if (!S_ISREG(status.st_mode))
        throw notALocalFile();
    ProjectStorage::checkImageSize(std::uint64_t(status.st_size));

    ImportedImage image;
    image.fileExtension = QFileInfo(path).suffix().toStdString();
    // The limit and one byte more, so a file that grew since its size was read is still refused.
    const std::size_t most = ProjectStorage::maxImageBytes + 1;
    // The spare byte lets an unchanged file end without growing the buffer: 1000 bytes get 1001,
    // and the next read returns 0.
    image.bytes.resize(std::min<std::size_t>(std::size_t(status.st_size) + 1, most));
    std::size_t filled = 0;
    while (filled < image.bytes.size()) {
        const auto got = ::read(file.get(), image.bytes.data() + filled, image.bytes.size() - filled);
        // A signal interrupted the read before any data arrived, so it is simply repeated.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw unreadable(path, errno);
        if (got == 0)
            break;
        filled += std::size_t(got);
        // A full buffer means the file grew, so the space doubles, up to the limit and one byte.
        if (filled == image.bytes.size() && filled < most)
            image.bytes.resize(std::min(most, filled * 2));
    }
    // Cuts off the unused tail, so the image holds only bytes that were read.
    image.bytes.resize(filled);
    ProjectStorage::checkImageSize(filled);
    return image;
}

} // namespace vellory::app
