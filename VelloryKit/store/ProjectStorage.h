#pragma once

#include "model/time/Instant.h"
#include "model/records/Project.h"
#include "platform/files/FileIdentity.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellory {

// The library folder on disk: Projects/<id>.json, Backups/ and Assets/<project id>/. Every path
// is built from values checked here (a project ID of ours, an asset name of ours), never from a
// name read out of a file. Folders are private (0700), files too (0600), and every file is written
// atomically. Holds nothing but the root and the backup limit; every operation is synchronous.
class ProjectStorage {
public:
    // The file a project lives in: where it is, and which file it is, as the library opened it
    // or last wrote it. A save replaces only this file, never one put in its place by another hand.
    struct StoredFile {
        std::filesystem::path path;
        FileIdentity identity;

        friend bool operator==(const StoredFile&, const StoredFile&) = default;
    };

    struct LoadFailure {
        std::filesystem::path file;
        std::string message;

        friend bool operator==(const LoadFailure&, const LoadFailure&) = default;
    };

    struct LoadResult {
        // Oldest `createdAt` first, then by ID.
        std::vector<Project> projects;
        // In the order the folder listed them.
        std::vector<LoadFailure> failures;
        // By project ID: the file each project was read from.
        std::map<std::string, StoredFile, std::less<>> files;
    };

    struct Backup {
        std::filesystem::path file;
        // Pruning older backups failed: the new backup stands, the old ones stay.
        std::optional<std::string> pruningProblem;
    };

    static constexpr std::int64_t defaultBackupLimit = 20;
    static constexpr std::size_t maxImageBytes = 25 * 1024 * 1024;

    explicit ProjectStorage(std::filesystem::path root, std::int64_t backupLimit = defaultBackupLimit);

    static std::filesystem::path defaultRoot();

    const std::filesystem::path& root() const { return root_; }
    std::int64_t backupLimit() const { return backupLimit_; }

    std::filesystem::path projectsURL() const { return root_ / "Projects"; }
    std::filesystem::path backupsURL() const { return root_ / "Backups"; }
    std::filesystem::path assetsURL() const { return root_ / "Assets"; }

    // "prj_" and eight characters of the identifier alphabet: the only project IDs that ever
    // become part of a path.
    static bool isProjectID(std::string_view id);
    // A picture file name of ours: 32 lowercase hexadecimal digits, ".", an accepted extension.
    static bool isAssetName(std::string_view name);

    // Throw StoreError for an ID or name that is not ours.
    std::filesystem::path projectURL(std::string_view projectID) const;
    std::filesystem::path assetsFolder(std::string_view projectID) const;
    std::filesystem::path assetURL(std::string_view projectID, std::string_view fileName) const;

    bool hasProjectsFolder() const;
    // Projects, then Backups; throws FileError.
    void createFolders() const;

    // Throws FileError when Projects cannot be listed. A file that cannot be read, does not hold a
    // project, holds a project ID that is not ours, or holds the same project as another file is
    // a failure and stays as it is.
    //
    // `readAhead`, when given, is called with each project as soon as it is read, on the thread that
    // read it (several at once) while its records are still in the caches: for work each project
    // needs once at opening. A project it was called with may still be refused as a duplicate.
    using ReadAhead = std::function<void(const std::filesystem::path& file, const Project& project)>;
    LoadResult loadAll(const ReadAhead& readAhead = nullptr) const;

    // Writes Projects/<id>.json, replacing only the project's own file (as the library opened or last
    // wrote it), and without one only where no file is. A file of someone else's there is refused
    // with a FileError (EEXIST) that names both files, and nothing changes on disk. Throws FileError
    // or JSONRecordError, or StoreError for an ID that is not ours.
    StoredFile save(const Project& project, const std::optional<StoredFile>& own) const;
    // Writes Projects/<id>.json whatever is there: for laying out a folder.
    void save(const Project& project) const;
    static std::string encode(const Project& project);

    // Writes Backups/<id>-<stamp>.json, with -1, -2 … when that name is taken, then prunes the
    // project's backups to the limit, never removing the one just written. Throws FileError or
    // JSONRecordError when the backup cannot be written.
    Backup backup(const Project& project, Instant date) const;
    // The project's backup file names, oldest first; throws FileError.
    std::vector<std::string> listBackups(std::string_view projectID) const;
    // Removes the oldest backups beyond the limit, keeping the named one whatever its place.
    // Throws FileError at the first removal that fails.
    void pruneBackups(std::string_view projectID, std::string_view keep = {}) const;

    // Moves Projects/<id>.json to Backups/<id>-<stamp>-deleted.json. Nothing to move is no error;
    // a file already at the target is never replaced: that is a FileError and the file stays.
    void moveToDeleted(std::string_view projectID, Instant date) const;
    // Moves the project's own file, wherever in Projects it is, to Backups/<id>-<stamp>-deleted.json
    // and gives where it went; none when it is gone. A file of someone else's in its place is not
    // moved (FileError), nor one already at the target.
    std::optional<std::filesystem::path> moveToDeleted(
        const StoredFile& file, std::string_view projectID, Instant date) const;
    // Puts a deleted project's file back where it was, never over another file (FileError).
    StoredFile moveBack(const std::filesystem::path& deleted, const std::filesystem::path& original) const;

    // Stores the picture bytes under their content hash and returns the file name. Throws
    // StoreError for an extension that is not a picture's or bytes beyond the limit, FileError
    // when writing fails.
    std::string importImage(
        std::string_view bytes, std::string_view fileExtension, std::string_view projectID) const;

    // Lowercase, no dot: png, jpg, jpeg, gif, heic, webp, tif, tiff.
    static bool isPictureExtension(std::string_view lowercaseExtension);
    // The extension in lowercase; StoreError naming the accepted ones when it is no picture's.
    static std::string checkedPictureExtension(std::string_view fileExtension);
    // StoreError with the size in whole megabytes when a picture of that many bytes is too large:
    // the one check for bytes in hand and for a file judged by its size before it is read.
    static void checkPictureSize(std::uint64_t byteCount);
    // YYYYMMDD-HHMMSS-mmm in UTC, milliseconds rounded down.
    static std::string backupStamp(Instant date);
    // The first 16 bytes of the SHA-256 digest in lowercase hexadecimal.
    static std::string contentHash(std::string_view bytes);

private:
    static void requireProjectID(std::string_view id);

    std::filesystem::path root_;
    std::int64_t backupLimit_;
};

} // namespace vellory
