#pragma once

#include "platform/files/FileDescriptor.h"
#include "platform/files/FileIdentity.h"

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace vellory {

// Who may read a file written atomically. The library and the settings are the author's alone;
// an exported file keeps the permissions of the file it replaces, else gets what the umask leaves.
enum class FileAccess { privateFile, likeReplacedFile };

// What a commit does with a file that is at the target already.
enum class ExistingTarget { replace, keep };

// A file that replaces its target whole or not at all, in the manner of a save file: the bytes go
// into a hidden temporary beside the target ("." + name + random + ".tmp"), written in pieces, and
// only commit() syncs it and renames it over the target, so readers, and the disk after a crash,
// see either the old contents or the new, never a mix. Without a commit the temporary is removed
// and the target stays as it was, so a large export never has to sit whole in memory.
//
// Every failure throws FileError naming the target and the system's reason; the file is then
// rolled back. One thread at a time.
class AtomicFile {
public:
    // Creates the temporary exclusively (never another writer's file, never a planted link).
    explicit AtomicFile(std::filesystem::path target, FileAccess access = FileAccess::privateFile);
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    // Rolls back unless committed.
    ~AtomicFile();

    const std::filesystem::path& target() const { return target_; }

    void write(std::string_view bytes);
    // Puts the file in place of the target and makes that durable. Once only. Keeping an existing
    // target refuses (EEXIST) when one appeared, however late.
    void commit(ExistingTarget existing = ExistingTarget::replace);
    // The file written, for callers that must later tell it from a file put there by another hand.
    const FileIdentity& identity() const { return identity_; }
    // Removes the temporary; the target stays as it was. Does nothing after a commit.
    void rollBack() noexcept;

private:
    void flush();
    [[noreturn]] void fail(int error);

    std::filesystem::path target_;
    FileDescriptor folder_ {-1};
    FileDescriptor file_ {-1};
    std::string temporary_;
    std::string buffer_;
    FileIdentity identity_ {};
};

// Replaces the file at the path with the bytes through an AtomicFile. Throws FileError; the old
// file is then left as it was and no temporary remains.
void writeFileAtomically(
    const std::filesystem::path& path, std::string_view bytes, FileAccess access = FileAccess::privateFile);

// Moves a file, refusing (FileError, EEXIST) when one is at the target already.
void moveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

enum class ExistingFolder { keepMode, applyMode };

// Creates the folder and any missing parents with the mode. A folder that already exists keeps
// its mode unless asked to take this one. Throws FileError, for instance when a file is in the way.
void ensureFolder(const std::filesystem::path& folder, mode_t mode = 0700,
    ExistingFolder existing = ExistingFolder::keepMode);

} // namespace vellory
