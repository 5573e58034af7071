/*
 * Reads and writes the library's folders: a JSON file for each project, dated backups, and
 * pictures in a folder for each project. loadAll reads the project files in parallel and returns
 * the projects with the path and identity of the file each came from, beside a list of the files
 * it could not open. The caller keeps that StoredFile and hands it back to save or moveToDeleted,
 * which refuse to touch a file that has since been exchanged for another. Project IDs and picture
 * names are checked before a path is built from them.
 */
#include "store/ProjectStorage.h"

#include "model/file/JSONRecordError.h"
#include "model/file/ProjectFile.h"
#include "model/records/IDGen.h"
#include "model/records/NumberText.h"
#include "pictures/PictureAssetName.h"
#include "platform/Crypto.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/FileDescriptor.h"
#include "platform/files/FileError.h"
#include "platform/files/FileIdentity.h"
#include "platform/files/Paths.h"
#include "platform/files/RegularFile.h"
#include "platform/tasks/Parallel.h"
#include "platform/text/Text.h"
#include "store/StoreError.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>

namespace vellory {

namespace {

namespace fs = std::filesystem;

// A project file far beyond any book (a 150,000-word novel takes under 2 MB) is not read into memory.
constexpr std::size_t maxProjectFileBytes = 512 * 1024 * 1024;

// lstat looks at a link itself, so a link that leads nowhere still counts as taking the name. An
// error other than a missing file throws, rather than passing for a free name.
bool pathExists(const fs::path& path)
{
    struct stat status;
    if (::lstat(path.c_str(), &status) == 0)
        return true;
    if (errno == ENOENT)
        return false;
    failWithFileError("Could not look at", path, errno);
}

// Why a project file could not be read, as a clause of the load failure. Project files are read
// only when they are regular files of their own: a link is not followed and a pipe or device
// cannot stall the opening of the library.
std::string unreadableReason(const FileError& error)
{
    switch (error.code().value()) {
    case ELOOP:
        return "it is a link, not a file";
    case EISDIR:
    case ENODEV:
        return "it is not a file";
    case EFBIG:
        return "it is larger than the 512 MB a project file may hold";
    default:
        return error.code().message();
    }
}

// Syncing a file does not by itself make its name in the folder last through a power cut; the
// folder has to be synced too. EINVAL is let pass, as some file systems cannot sync a folder.
void syncFolder(const fs::path& folder)
{
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0 || (::fsync(fd.get()) != 0 && errno != EINVAL))
        failWithFileError("Could not save", folder, errno);
}

// The dash must follow the ID directly. For an ID P, P-20240305-090702-045.json matches and so
// does the same name ending in -deleted.json, but P.json does not.
bool isBackupOf(std::string_view name, std::string_view projectID)
{
    return name.size() > projectID.size() + 1 && name.starts_with(projectID) && name[projectID.size()] == '-'
        && fs::path(name).extension() == ".json";
}

constexpr unsigned mostFilesReadAtOnce = 3;

// The buffers the readers of one opening read their files into, each reused from file to file: a
// file's bytes then land in memory already in use rather than in fresh pages of its size.
class ReadBuffers {
public:
    // With no spare buffer the reader starts from an empty one, so there come to be no more
    // buffers than files being read at once.
    FileBytes take()
    {
        const std::lock_guard lock(mutex_);
        if (spare_.empty())
            return {};
        FileBytes bytes = std::move(spare_.back());
        spare_.pop_back();
        return bytes;
    }
    void giveBack(FileBytes bytes)
    {
        const std::lock_guard lock(mutex_);
        spare_.push_back(std::move(bytes));
    }

private:
    // Guards spare_, which readers on several threads take from and give back to.
    std::mutex mutex_;
    std::vector<FileBytes> spare_;
};

// A parsed project with the file it came from and that file's identity, kept together until
// loadAll splits them into its result.
struct Loaded {
    fs::path file;
    Project project;
    FileIdentity identity;
};

// Two files holding one project: the one named after the project wins, else the one changed last,
// else the first name. The others are reported and left alone.
std::vector<ProjectStorage::LoadFailure> dropDuplicates(std::vector<Loaded>& loaded)
{
    // For each project ID, the index of the best file met so far.
    std::map<std::string, std::size_t> keeper;
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        auto [slot, inserted] = keeper.try_emplace(loaded[i].project.id, i);
        if (inserted)
            continue;
        const auto& kept = loaded[slot->second];
        const auto& candidate = loaded[i];
        const auto ownName = candidate.project.id + ".json";
        bool keptIsNamed = kept.file.filename() == ownName;
        bool candidateIsNamed = candidate.file.filename() == ownName;
        // A file named after the project beats one that is not, whatever their dates: P.json of 1
        // May wins over copy.json of 3 May. When neither has the name, the later change wins, and
        // on equal times the earlier index stays, which is the first name as the list is sorted.
        if (candidateIsNamed != keptIsNamed ? candidateIsNamed
                                            : candidate.project.updatedAt > kept.project.updatedAt)
            slot->second = i;
    }
    std::vector<ProjectStorage::LoadFailure> failures;
    std::vector<Loaded> kept;
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        auto winner = keeper.at(loaded[i].project.id);
        if (winner == i) {
            kept.push_back(std::move(loaded[i]));
            continue;
        }
        failures.push_back({loaded[i].file,
            "it holds the same project as " + loaded[winner].file.filename().string()
                + ", which was opened instead"});
    }
    loaded = std::move(kept);
    return failures;
}

} // namespace

// A negative limit counts as 0. Even then pruneBackups spares the backup just written.
ProjectStorage::ProjectStorage(fs::path root, std::int64_t backupLimit)
    : root_(std::move(root))
    , backupLimit_(std::max<std::int64_t>(backupLimit, 0))
{
}

fs::path ProjectStorage::defaultRoot()
{
    return paths::libraryFolder();
}

// Judges the form alone, not whether such a project exists: "prj_" and 8 characters of the ID
// alphabet, 12 in all. The length is tested first, so the range after the prefix is sure to be
// there.
bool ProjectStorage::isProjectID(std::string_view id)
{
    constexpr std::string_view prefix = "prj_";
    if (id.size() != prefix.size() + 8 || !id.starts_with(prefix))
        return false;
    return std::all_of(id.begin() + prefix.size(), id.end(),
        [](char c) { return IDGen::alphabet.find(c) != std::string_view::npos; });
}

void ProjectStorage::requireProjectID(std::string_view id)
{
    if (!isProjectID(id))
        throw StoreError::invalidArgument("\"" + std::string(id)
            + "\" is not a project ID that Vellory makes, so no file is named after it.");
}

bool ProjectStorage::isAssetName(std::string_view name)
{
    return isPictureAssetName(name);
}

bool ProjectStorage::isPictureExtension(std::string_view lowercaseExtension)
{
    return isPictureAssetExtension(lowercaseExtension);
}

fs::path ProjectStorage::projectURL(std::string_view projectID) const
{
    requireProjectID(projectID);
    return projectsURL() / (std::string(projectID) + ".json");
}

fs::path ProjectStorage::assetsFolder(std::string_view projectID) const
{
    requireProjectID(projectID);
    return assetsURL() / std::string(projectID);
}

// Builds the path without looking at the disk. Both parts are checked, the file name here and the
// project ID in assetsFolder.
fs::path ProjectStorage::assetURL(std::string_view projectID, std::string_view fileName) const
{
    if (!isAssetName(fileName))
        throw StoreError::invalidArgument(
            "\"" + std::string(fileName) + "\" is not the name of a picture stored by Vellory.");
    return assetsFolder(projectID) / std::string(fileName);
}

bool ProjectStorage::hasProjectsFolder() const
{
    try {
        return pathExists(projectsURL());
    } catch (const FileError&) {
        // Something is there that cannot even be looked at; opening it will say why.
        return true;
    }
}

void ProjectStorage::createFolders() const
{
    ensureFolder(projectsURL());
    ensureFolder(backupsURL());
}

namespace {

// A save cut short (a crash, a power cut) leaves its hidden temporary beside the project file;
// the project file itself is intact, so the temporary is only dead weight of a project's size.
bool isInterruptedSave(const fs::path& file)
{
    // All marks are needed before a file may be deleted: .P.json.1a.tmp fits, notes.tmp does not.
    // If the status cannot be read, the type is not regular and the file stays.
    const auto name = file.filename().string();
    std::error_code error;
    return name.starts_with('.') && name.ends_with(".tmp") && name.find(".json.") != std::string::npos
        && fs::symlink_status(file, error).type() == fs::file_type::regular;
}

} // namespace

ProjectStorage::LoadResult ProjectStorage::loadAll(const ReadAhead& readAhead) const
{
    std::vector<std::string> names;
    std::error_code error;
    // Errors land in the error code, which ends the loop. The throw below then discards the
    // partial list, so a library is not opened with some projects silently absent.
    for (fs::directory_iterator it(projectsURL(), error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    if (error)
        throw FileError(
            "Could not list " + projectsURL().string() + ": " + error.message() + ".", projectsURL(), error);
    // A folder lists its files in no set order. Sorting makes the outcome repeatable, and an index
    // into names serves below as a file's place in the reports.
    std::sort(names.begin(), names.end());

    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto file = projectsURL() / names[i];
        if (isInterruptedSave(file)) {
            std::error_code ignored; // another try at the next start
            fs::remove(file, ignored);
            continue;
        }
        if (file.extension() == ".json")
            candidates.push_back(i);
    }

    // The files are read and parsed on several cores; what came of each is gathered in the
    // listing's order.
    struct Outcome {
        std::optional<Loaded> loaded;
        std::optional<LoadFailure> failure;
    };
    // Sized in full beforehand: each reader writes to its own element, so the outcomes need no
    // lock.
    std::vector<Outcome> outcomes(candidates.size());
    ReadBuffers buffers;
    const auto load = [&](std::size_t c) {
        const auto file = projectsURL() / names[candidates[c]];
        auto& outcome = outcomes[c];
        FileBytes bytes = buffers.take();
        // Returns the buffer on every way out of the reader, early returns and exceptions
        // included.
        struct GiveBack {
            ReadBuffers& buffers;
            FileBytes& bytes;
            ~GiveBack() { buffers.giveBack(std::move(bytes)); }
        } giveBack {buffers, bytes};
        // Each file must end with either a project or a failure, as the gathering below takes the
        // failure unchecked when no project is there.
        try {
            readRegularFile(file, maxProjectFileBytes, bytes);
            auto project = ProjectFile::read(bytes);
            if (!isProjectID(project.id)) {
                outcome.failure = {file, "its project ID is not one that Vellory makes"};
                return;
            }
            // Save later compares this identity with the file on disk. A file deleted since it was
            // read has none, so it is reported instead of opened.
            const auto identity = fileIdentity(file);
            if (!identity) {
                outcome.failure = {file, "it went away while the library was opened"};
                return;
            }
            // Runs on the reader's thread, so the callback must bear several calls at once. It
            // also sees projects that dropDuplicates discards afterwards.
            if (readAhead)
                readAhead(file, project);
            outcome.loaded = Loaded {file, std::move(project), *identity};
        } catch (const JSONRecordError& decoding) {
            outcome.failure = {file, decoding.message()};
        } catch (const FileError& reading) {
            outcome.failure = {file, unreadableReason(reading)};
        }
    };
    // Each reader holds a file's text and its parse at once: a few of them keep the peak of memory
    // close to the projects' own.
    forEachInParallel(candidates.size(), load, mostFilesReadAtOnce);

    LoadResult result;
    std::vector<Loaded> loaded;
    std::vector<std::pair<std::size_t, LoadFailure>> failures; // with the name's place in the listing
    for (std::size_t c = 0; c < candidates.size(); ++c) {
        if (outcomes[c].loaded)
            loaded.push_back(std::move(*outcomes[c].loaded));
        else
            failures.push_back({candidates[c], std::move(*outcomes[c].failure)});
    }
    // Duplicates can be told only once all files are parsed, so their places in the listing are
    // looked up by name.
    for (auto& duplicate : dropDuplicates(loaded)) {
        auto place
            = std::find(names.begin(), names.end(), duplicate.file.filename().string()) - names.begin();
        failures.push_back({static_cast<std::size_t>(place), std::move(duplicate)});
    }
    // Puts both kinds of failure into one listing order: unreadable files at places 1 and 5 and a
    // duplicate at place 3 are reported as 1, 3, 5.
    std::stable_sort(
        failures.begin(), failures.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [place, failure] : failures)
        result.failures.push_back(std::move(failure));

    // The library's order is that of creation. The ID settles equal times, so the order is the
    // same at each opening.
    std::sort(loaded.begin(), loaded.end(), [](const Loaded& a, const Loaded& b) {
        if (a.project.createdAt != b.project.createdAt)
            return a.project.createdAt < b.project.createdAt;
        return a.project.id < b.project.id;
    });
    for (auto& entry : loaded) {
        // The file is entered before the project is moved away, as the key is read from it. No key
        // can collide: dropDuplicates has left one file for each ID.
        result.files.emplace(entry.project.id, StoredFile {entry.file, entry.identity});
        result.projects.push_back(std::move(entry.project));
    }
    return result;
}

std::string ProjectStorage::encode(const Project& project)
{
    return ProjectFile::write(project);
}

namespace {

// A buffer this large is let go after the save rather than kept for the next.
constexpr std::size_t largestKeptBuffer = 16 * 1024 * 1024;

// The text of a save, in a buffer each thread keeps from save to save: the writer thread saves the
// same projects again and again, and a buffer of their size is then neither grown nor faulted in
// anew. Valid until the thread's next save.
std::string_view encodedInThreadBuffer(const Project& project)
{
    thread_local std::string buffer;
    // An oversized buffer is let go here, at the start of the thread's next save, because the view
    // returned last time needed it until now. After a 20 MB project the capacity is above 16 MB
    // and is dropped; swapping with an empty string frees the memory, which clearing need not do.
    if (buffer.capacity() > largestKeptBuffer)
        std::string().swap(buffer);
    ProjectFile::write(project, buffer);
    return buffer;
}

} // namespace

// Saves to the path named after the project, wherever it was opened from, and returns what the
// caller must pass as own next time.
ProjectStorage::StoredFile ProjectStorage::save(
    const Project& project, const std::optional<StoredFile>& own) const
{
    const auto target = projectURL(project.id);
    const auto present = fileIdentity(target);
    // A file already there is replaced only when it is the one this project was opened from or
    // last saved to: same path and same identity. When nothing is there, the save goes ahead
    // whatever own says.
    if (present && !(own && own->path == target && own->identity == *present)) {
        std::string message = target.string() + " was not replaced: ";
        if (own && own->path != target)
            message += "this project was opened from " + own->path.string() + ", not from that file.";
        else if (own)
            message += "another file was put in its place since this project was opened or saved.";
        else
            message += "this project was not opened from that file.";
        throw FileError(message + " Move that file out of the Projects folder to save here.", target,
            std::make_error_code(std::errc::file_exists));
    }
    AtomicFile file(target);
    file.write(encodedInThreadBuffer(project));
    // If the check found no file, the commit is asked to keep one that has turned up since, rather
    // than write over it.
    file.commit(present ? ExistingTarget::replace : ExistingTarget::keep);
    // The identity is that of the file just written. With the old one, the next save would take
    // this file for somebody else's and refuse.
    return {target, file.identity()};
}

// Writes to the project's path without comparing identities, unlike the overload that takes a
// StoredFile.
void ProjectStorage::save(const Project& project) const
{
    writeFileAtomically(projectURL(project.id), encodedInThreadBuffer(project));
}

ProjectStorage::Backup ProjectStorage::backup(const Project& project, Instant date) const
{
    requireProjectID(project.id);
    auto folder = backupsURL();
    ensureFolder(folder);
    const auto base = project.id + "-" + backupStamp(date);
    auto name = base + ".json";
    // Two backups within one millisecond share a stamp, so a number is added until the name is
    // free: base.json, then base-1.json, then base-2.json.
    for (int n = 1; pathExists(folder / name); ++n)
        name = base + "-" + std::to_string(n) + ".json";
    writeFileAtomically(folder / name, encodedInThreadBuffer(project));

    Backup written {folder / name, std::nullopt};
    // The backup is already on disk by now, so trouble in removing old ones is passed along in the
    // result and does not make the backup fail.
    try {
        pruneBackups(project.id, name);
    } catch (const FileError& pruning) {
        written.pruningProblem = pruning.message();
    }
    return written;
}

std::vector<std::string> ProjectStorage::listBackups(std::string_view projectID) const
{
    std::vector<std::string> names;
    auto folder = backupsURL();
    // Before the first backup there may be no folder, which means an empty list and not an error.
    if (!pathExists(folder))
        return names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        auto name = it->path().filename().string();
        if (isBackupOf(name, projectID))
            names.push_back(std::move(name));
    }
    if (error)
        throw FileError("Could not list " + folder.string() + ": " + error.message() + ".", folder, error);
    // The stamps have a fixed width and run from year to millisecond, so for different stamps the
    // order of names is the order of time, oldest first. pruneBackups relies on this.
    std::sort(names.begin(), names.end());
    return names;
}

// Deletes the project's oldest backups beyond the limit. The name in keep is set apart first, so
// it survives even if the clock was turned back and it sorts as the oldest.
void ProjectStorage::pruneBackups(std::string_view projectID, std::string_view keep) const
{
    auto names = listBackups(projectID);
    auto kept = std::find(names.begin(), names.end(), keep);
    std::int64_t room = backupLimit_;
    if (kept != names.end()) {
        names.erase(kept);
        // The kept backup uses one place of the limit. With a limit of 3 and five backups, four
        // names are left for 2 places, so the excess is 2 and the first two are deleted.
        room = std::max<std::int64_t>(room - 1, 0);
    }
    // Signed on purpose: with fewer backups than places the excess is negative and the loop does
    // not run.
    auto excess = static_cast<std::int64_t>(names.size()) - room;
    for (std::int64_t i = 0; i < excess; ++i) {
        auto file = backupsURL() / names[static_cast<std::size_t>(i)];
        // A backup that somebody else has already removed is as good as deleted.
        if (::unlink(file.c_str()) != 0 && errno != ENOENT)
            failWithFileError("Could not remove the old backup", file, errno);
    }
}

// For a caller without a StoredFile: takes the file now at the project's own path as the right
// one. When there is none, nothing happens.
void ProjectStorage::moveToDeleted(std::string_view projectID, Instant date) const
{
    auto file = projectURL(projectID);
    if (const auto identity = fileIdentity(file))
        moveToDeleted(StoredFile {file, *identity}, projectID, date);
}

std::optional<fs::path> ProjectStorage::moveToDeleted(
    const StoredFile& file, std::string_view projectID, Instant date) const
{
    requireProjectID(projectID);
    const auto present = fileIdentity(file.path);
    // No file means nothing to move, as for a project not yet saved; the caller can tell by the
    // empty result.
    if (!present)
        return std::nullopt;
    if (*present != file.identity) {
        throw FileError(file.path.string()
                + " was not moved into Backups: another file was put in its place since this project was "
                  "opened or saved.",
            file.path, std::make_error_code(std::errc::file_exists));
    }
    auto folder = backupsURL();
    ensureFolder(folder);
    // The name begins and ends as a backup's does, so isBackupOf accepts it: deleted files are
    // listed, counted and pruned along with the backups.
    auto deleted = folder / (std::string(projectID) + "-" + backupStamp(date) + "-deleted.json");
    moveWithoutReplacing(file.path, deleted);
    // The folder that gained the file is synced before the one that lost it, so that the new name
    // is on disk before the old one is gone from it.
    syncFolder(folder);
    syncFolder(file.path.parent_path());
    return deleted;
}

// Undoes moveToDeleted, again without replacing a file that has taken the old name. The identity
// is read anew for the next save to compare with.
ProjectStorage::StoredFile ProjectStorage::moveBack(const fs::path& deleted, const fs::path& original) const
{
    moveWithoutReplacing(deleted, original);
    syncFolder(original.parent_path());
    syncFolder(deleted.parent_path());
    return {original, *fileIdentity(original)};
}

// Lowercases before testing, so "PNG" is accepted and comes back as "png". The extension is
// expected without its dot.
std::string ProjectStorage::checkedPictureExtension(std::string_view fileExtension)
{
    auto extension = text::asciiLowercased(fileExtension);
    if (!isPictureExtension(extension)) {
        std::string accepted;
        for (auto name : pictureAssetExtensions)
            accepted += (accepted.empty() ? "" : ", ") + std::string(name);
        throw StoreError::invalidArgument(
            "Only images can be added (" + accepted + "), not ." + extension + ".");
    }
    return extension;
}

void ProjectStorage::checkPictureSize(std::uint64_t byteCount)
{
    // An image of exactly maxImageBytes still passes.
    if (byteCount > maxImageBytes) {
        throw StoreError::invalidArgument("The image is " + std::to_string(byteCount / (1024 * 1024))
            + " MB; the limit is " + std::to_string(maxImageBytes / (1024 * 1024)) + " MB.");
    }
}

std::string ProjectStorage::importImage(
    std::string_view bytes, std::string_view fileExtension, std::string_view projectID) const
{
    const auto extension = checkedPictureExtension(fileExtension);
    checkPictureSize(bytes.size());
    // The name comes from the content, so adding the same picture twice to a project stores it
    // once. Both JPEG spellings end in .jpg, or one picture could get two names.
    auto name = contentHash(bytes) + "." + (extension == "jpeg" ? std::string("jpg") : extension);
    auto file = assetURL(projectID, name);
    // The same name stands for the same bytes, so the file already there serves and nothing is
    // written.
    if (pathExists(file))
        return name;
    ensureFolder(assetsFolder(projectID));
    writeFileAtomically(file, bytes);
    return name;
}

// The stamp is in UTC: 5 March 2024, 09:07:02.045 gives 20240305-090702-045. Rounding down, not
// towards zero, keeps times before 1970 right: one millisecond before it is 23:59:59.999 of the
// day before.
std::string ProjectStorage::backupStamp(Instant date)
{
    using namespace std::chrono;
    auto milliseconds = floor<std::chrono::milliseconds>(date.time_since_epoch());
    auto day = floor<days>(sys_time<std::chrono::milliseconds>(milliseconds));
    year_month_day ymd(day);
    hh_mm_ss time(milliseconds - day.time_since_epoch());
    std::string stamp;
    appendZeroPadded(stamp, static_cast<int>(ymd.year()), 4);
    appendZeroPadded(stamp, static_cast<unsigned>(ymd.month()), 2);
    appendZeroPadded(stamp, static_cast<unsigned>(ymd.day()), 2);
    stamp += '-';
    appendZeroPadded(stamp, time.hours().count(), 2);
    appendZeroPadded(stamp, time.minutes().count(), 2);
    appendZeroPadded(stamp, time.seconds().count(), 2);
    stamp += '-';
    appendZeroPadded(stamp, time.subseconds().count(), 3);
    return stamp;
}

// Keeps the first 32 of the 64 hex digits, which is 128 bits: a shorter name that still makes two
// pictures sharing one wildly unlikely.
std::string ProjectStorage::contentHash(std::string_view bytes)
{
    return sha256Hex(bytes).substr(0, 32);
}

} // namespace vellory
