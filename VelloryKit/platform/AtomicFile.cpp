#include "platform/AtomicFile.h"

#include "platform/Crypto.h"
#include "platform/FileDescriptor.h"
#include "platform/FileError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <string>

namespace vellory {

namespace {

std::string randomSuffix()
{
    std::array<std::uint8_t, 6> bytes;
    secureRandomBytes(bytes);
    static constexpr char digits[] = "0123456789abcdef";
    std::string suffix;
    for (auto byte : bytes) {
        suffix += digits[byte >> 4];
        suffix += digits[byte & 0xf];
    }
    return suffix;
}

// Creates the temporary exclusively, so it can never be another writer's file or a planted link.
int createTemporary(int folder, const std::string& name, std::string& temporary)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary = "." + name + "." + randomSuffix() + ".tmp";
        int fd
            = ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

int writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        auto written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

} // namespace

void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes)
{
    const std::string doing = "Could not save";
    auto name = path.filename().string();
    if (name.empty())
        failWithFileError(doing, path, EISDIR);
    auto folderPath = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");

    FileDescriptor folder(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isOpen())
        failWithFileError(doing, path, errno);

    std::string temporary;
    FileDescriptor file(createTemporary(folder.get(), name, temporary));
    if (!file.isOpen())
        failWithFileError(doing, path, errno);

    // The mode is set explicitly because the creation mode passes through the umask.
    bool written = ::fchmod(file.get(), 0600) == 0 && writeAll(file.get(), bytes) == 0
        && ::fsync(file.get()) == 0 && file.close() == 0
        && ::renameat(folder.get(), temporary.c_str(), folder.get(), name.c_str()) == 0;
    if (!written) {
        int error = errno;
        ::unlinkat(folder.get(), temporary.c_str(), 0);
        failWithFileError(doing, path, error);
    }
    // Makes the rename itself durable. Some file systems cannot sync a folder and say so with
    // EINVAL; the new contents are in place then, as far as they can be.
    if (::fsync(folder.get()) != 0 && errno != EINVAL)
        failWithFileError(doing, path, errno);
}

void ensureFolder(const std::filesystem::path& folder, mode_t mode, ExistingFolder existing)
{
    const std::string doing = "Could not create the folder";
    std::filesystem::path partial;
    for (const auto& component : folder) {
        partial /= component;
        if (component.empty())
            continue;
        if (::mkdir(partial.c_str(), mode) == 0) {
            // mkdir's mode passes through the umask; the folder gets exactly the one asked for.
            if (::chmod(partial.c_str(), mode) != 0)
                failWithFileError(doing, partial, errno);
            continue;
        }
        if (errno != EEXIST)
            failWithFileError(doing, partial, errno);
        struct stat status;
        if (::stat(partial.c_str(), &status) != 0)
            failWithFileError(doing, partial, errno);
        if (!S_ISDIR(status.st_mode))
            failWithFileError(doing, partial, ENOTDIR);
    }
    if (existing == ExistingFolder::applyMode && ::chmod(folder.c_str(), mode) != 0)
        failWithFileError(doing, folder, errno);
}

} // namespace vellory
