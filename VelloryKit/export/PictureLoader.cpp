/*
 * Builds a loader that turns a picture's file name into the bytes of that file in one fixed
 * folder. A refused name, a path that is no regular file and a failed read all give nullopt, so
 * the caller cannot tell them apart.
 */
#include "export/PictureLoader.h"

#include "model/PictureAssetName.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vellory {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor)
        : descriptor_(descriptor)
    {
    }
    ~FileDescriptor()
    {
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return descriptor_; }

private:
    int descriptor_;
};

std::optional<std::vector<std::uint8_t>> readRegularFile(const std::filesystem::path& path)
{
    // O_NOFOLLOW refuses a symbolic link as the last part of the path. O_NONBLOCK keeps the open
    // of a named pipe from waiting for a writer, so that the type check below can turn it away.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    struct stat status { };
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    // The recorded size is only a first guess. A file of 1000 bytes fills the buffer, which grows
    // to 66536 so that one more read can return 0, and is then cut back to 1000.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(status.st_size));
    std::size_t filled = 0;
    while (true) {
        if (filled == bytes.size())
            bytes.resize(bytes.size() + 65536);
        const ssize_t count = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            break;
        filled += static_cast<std::size_t>(count);
    }
    bytes.resize(filled);
    return bytes;
}

} // namespace

PictureLoader assetFolderPictureLoader(std::filesystem::path folder)
{
    return
        [folder = std::move(folder)](std::string_view fileName) -> std::optional<std::vector<std::uint8_t>> {
            if (!isPictureAssetName(fileName))
                return std::nullopt;
            return readRegularFile(folder / fileName);
        };
}

} // namespace vellory
