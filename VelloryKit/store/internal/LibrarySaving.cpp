/*
 * Carries changed projects from the scheduler's dirty set to a writer thread and the answers back
 * into the store. Each hand-over takes a snapshot and a new serial; the answer is applied through
 * the store's queue, or at once when a caller waits, and is matched with the newest serial in
 * flight. Outcomes update the known files and the failure lines, from which the one storage error
 * is built.
 */
#include "store/internal/LibrarySaving.h"

#include "model/time/ProgressRecording.h"
#include "platform/files/FileError.h"
#include "platform/text/Joined.h"
#include "store/LibraryStore.h"
#include "store/ProjectWriter.h"
#include "store/internal/LibraryState.h"

#include <chrono>
#include <utility>

namespace vellory {

namespace {

// Projects that must not be written: one from a newer version would lose what that version added,
// and an ID that is not ours never becomes a file name.
std::optional<std::string> refusalToWrite(const Project& project)
{
    if (project.isNewerFormat())
        return "it was written by a newer version of Vellory, and saving it here would lose what that "
               "version added.";
    if (!ProjectStorage::isProjectID(project.id))
        return "its ID is not one that Vellory makes, so it has no file of its own.";
    return std::nullopt;
}

} // namespace

LibrarySaving::LibrarySaving(LibraryStore& store)
    : store_(store)
    , scheduler_(store.queue(), [this] { saveInBackground(); })
{
}

// Defaulted here because the header only declares ProjectWriter, and destroying the unique_ptr
// needs the whole type.
LibrarySaving::~LibrarySaving() = default;

void LibrarySaving::keepFile(const std::string& projectID, ProjectStorage::StoredFile file)
{
    files_[projectID] = std::move(file);
}

void LibrarySaving::saveInBackground()
{
    scheduler_.cancelWait();
    if (!store_.state_->storage())
        return;
    handOverDirtyProjects();
    // A refused project gets its failure line without any write, so the error is brought up to
    // date here and not only when an answer comes.
    updateStorageError();
}

void LibrarySaving::flush()
{
    scheduler_.cancelWait();
    if (!store_.state_->storage())
        return;
    handOverDirtyProjects();
    waitForWrites();
    updateStorageError();
}

void LibrarySaving::waitForWrites()
{
    if (writer_) {
        writer_->waitUntilIdle();
        // Applied here without waiting for the call posted to the queue; when that one runs and
        // finds no outcomes left, it returns at once.
        applyWriteOutcomes();
    }
}

// Leaves writesInFlight_ and files_ alone: an answer still on its way is matched by its serial,
// and moveFileToDeleted needs the file.
void LibrarySaving::forget(const std::string& projectID)
{
    scheduler_.forget(projectID);
    writeFailures_.erase(projectID);
}

void LibrarySaving::handOverDirtyProjects()
{
    auto& state = *store_.state_;
    auto day = store_.today();
    for (const auto& projectID : scheduler_.takeDirty()) {
        auto index = state.indexOf(projectID);
        if (!index) {
            writeFailures_.erase(projectID);
            continue;
        }
        Project snapshot = state[*index];
        if (auto refusal = refusalToWrite(snapshot)) {
            writeFailures_[projectID] = snapshot.displayTitle() + ": " + *refusal;
            // Taken from the dirty set above, so it is marked again to keep hasUnsavedChanges
            // true.
            scheduler_.markUnsaved(projectID);
            continue;
        }
        if (recordProgress(snapshot, snapshot.wordCount(), day)) {
            state.replace(*index, snapshot);
            store_.notifyProject(projectID);
        }
        if (!writer_) {
            writer_ = std::make_unique<ProjectWriter>(
                *state.storage(), [this, queue = &store_.queue(), alive = std::weak_ptr<int>(lifetime_)] {
                    // Only posts: the maps are touched on the queue, and the weak pointer is
                    // checked there, when the call runs, since this object may be gone by then.
                    queue->post([this, alive] {
                        if (alive.lock())
                            applyWriteOutcomes();
                    });
                });
        }
        auto serial = nextWriteSerial_++;
        // Read before the new serial is stored, which would make it true for every project.
        const bool afterPreviousWrite = writesInFlight_.contains(projectID);
        const auto own = files_.find(projectID);
        writesInFlight_[projectID] = serial;
        writer_->submit({std::move(snapshot), serial,
            own == files_.end() ? std::nullopt : std::optional(own->second), afterPreviousWrite});
    }
}

void LibrarySaving::applyWriteOutcomes()
{
    if (!writer_)
        return;
    auto outcomes = writer_->takeOutcomes();
    if (outcomes.empty())
        return;
    for (const auto& outcome : outcomes) {
        auto inFlight = writesInFlight_.find(outcome.projectID);
        // With serials 3 and 4 handed over for one project, the answer to 3 finds 4 here: the
        // entry stays, and a failure of 3 does not mark the project unsaved.
        bool newest = inFlight != writesInFlight_.end() && inFlight->second == outcome.serial;
        if (newest)
            writesInFlight_.erase(inFlight);
        // Recorded even for a project removed meanwhile: moving its file aside needs to know it.
        if (outcome.written)
            files_[outcome.projectID] = *outcome.written;
        auto index = store_.state_->indexOf(outcome.projectID);
        if (!index) {
            writeFailures_.erase(outcome.projectID);
            continue;
        }
        if (!outcome.error) {
            writeFailures_.erase(outcome.projectID);
            continue;
        }
        writeFailures_[outcome.projectID] = (*store_.state_)[*index].displayTitle() + ": " + *outcome.error;
        // A later write of the project, still on its way, decides whether it stays unsaved.
        if (newest)
            scheduler_.markUnsaved(outcome.projectID);
    }
    updateStorageError();
}

void LibrarySaving::updateStorageError()
{
    // While answers are due and no failure is known, the text shown stays; an earlier error is
    // cleared only once nothing is in flight.
    if (!writesInFlight_.empty() && writeFailures_.empty())
        return;
    if (writeFailures_.empty()) {
        store_.setStorageError(std::nullopt);
        return;
    }
    std::vector<std::string> lines;
    for (const auto& [projectID, line] : writeFailures_)
        lines.push_back(line);
    store_.setStorageError("Changes are not saved. " + joined(lines, "; "));
}

void LibrarySaving::moveFileToDeleted(const std::string& projectID)
{
    // A project whose ID is not ours was never written.
    if (!ProjectStorage::isProjectID(projectID))
        return;
    // A write still on its way would put the file back after the move.
    waitForWrites();
    const auto own = files_.find(projectID);
    // A project that was never written has no file.
    if (own == files_.end())
        return;
    const auto deleted
        = store_.state_->storage()->moveToDeleted(own->second, projectID, std::chrono::system_clock::now());
    if (deleted)
        deletedFiles_[projectID] = {*deleted, own->second.path};
    files_.erase(own);
}

void LibrarySaving::moveFileBack(const std::string& projectID)
{
    const auto deleted = deletedFiles_.find(projectID);
    if (deleted == deletedFiles_.end())
        return;
    try {
        // The right side is evaluated first, so a throwing moveBack leaves no empty entry in
        // files_, and the deletedFiles_ entry stays for another try.
        files_[projectID]
            = store_.state_->storage()->moveBack(deleted->second.deleted, deleted->second.original);
        deletedFiles_.erase(deleted);
    } catch (const FileError& error) {
        store_.setStorageError(error.message());
    }
}

} // namespace vellory
