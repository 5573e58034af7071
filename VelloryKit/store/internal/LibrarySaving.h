#pragma once

#include "store/ProjectStorage.h"
#include "store/SaveScheduler.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace vellory {

class LibraryStore;
class ProjectWriter;

// How a library folder's store keeps its projects on disk: when changed projects are saved, the
// writer thread that writes them from snapshots, in order, the answers it gives, each project's own
// file, and where the files of deleted projects went. Part of the store (LibraryStore.h), which
// owns it; main thread only.
class LibrarySaving {
public:
    explicit LibrarySaving(LibraryStore& store);
    LibrarySaving(const LibrarySaving&) = delete;
    LibrarySaving& operator=(const LibrarySaving&) = delete;
    // Finishes the writes already handed over.
    ~LibrarySaving();

    SaveScheduler& scheduler() { return scheduler_; }
    const SaveScheduler& scheduler() const { return scheduler_; }
    bool hasUnsavedChanges() const { return !scheduler_.dirty().empty() || !writesInFlight_.empty(); }

    // The project's own file, as the library was opened or first written.
    void keepFile(const std::string& projectID, ProjectStorage::StoredFile file);
    // Hands every dirty project to the writer.
    void saveInBackground();
    // As saveInBackground, then waits for the writes.
    void flush();
    // A project that left the library: nothing of it is waiting or failed any more.
    void forget(const std::string& projectID);
    // Waits for the project's writes in flight, then moves its own file into Backups.
    void moveFileToDeleted(const std::string& projectID);
    // Puts the file of a deleted project back; a problem shows in the store's storage error.
    void moveFileBack(const std::string& projectID);

private:
    void handOverDirtyProjects();
    void applyWriteOutcomes();
    void updateStorageError();
    void waitForWrites();

    LibraryStore& store_;
    SaveScheduler scheduler_;
    // The serial of the newest write handed over for each project not yet answered.
    std::map<std::string, std::uint64_t> writesInFlight_;
    // The failure line of each project whose newest answered write failed.
    std::map<std::string, std::string> writeFailures_;
    // Each project's own file, as opened or last written: the only file its saves may replace.
    std::map<std::string, ProjectStorage::StoredFile> files_;
    // Where the file of each deleted project went, so that undoing the deletion brings it back.
    struct DeletedFile {
        std::filesystem::path deleted;
        std::filesystem::path original;
    };
    std::map<std::string, DeletedFile> deletedFiles_;
    std::uint64_t nextWriteSerial_ = 1;
    // Queued answers of the writer may outlive this part; they check this first.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
    // Last, so it is destroyed first: its thread finishes before anything it reports to goes.
    std::unique_ptr<ProjectWriter> writer_;
};

} // namespace vellory
