/*
 * Builds the library's state from a folder, from memory or from a snapshot, and hands out the
 * objects that change it. Opening a folder either loads its projects along with an index gathered
 * on the reading threads, or writes the initial projects into a new folder. After that this code
 * mostly passes work on: edits to `ProjectEdit`, and saving, its timing and its unsaved projects
 * to `LibrarySaving`. State and saving must both exist before `open` runs, so the constructors
 * delegate first.
 */
#include "store/LibraryStore.h"

#include "platform/Error.h"
#include "platform/text/Joined.h"
#include "store/BlockOperations.h"
#include "store/EntryOperations.h"
#include "store/PictureOperations.h"
#include "store/ProjectOperations.h"
#include "store/ReviewOperations.h"
#include "store/SectionOperations.h"
#include "store/TextFields.h"
#include "store/TypingPath.h"
#include "store/internal/LibrarySaving.h"
#include "store/internal/LibraryState.h"
#include "store/internal/ObjectIndex.h"
#include "store/internal/ProjectEdit.h"

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

namespace vellory {

namespace {

Instant systemNow()
{
    return std::chrono::system_clock::now();
}

std::string newerFormatNotice(const Project& project)
{
    return project.displayTitle()
        + " was written by a newer version of Vellory. It is shown, but changes to it are refused, so that "
          "nothing "
          "it holds is lost.";
}

// Each project's objects, gathered for the index on the thread that read the project, by the file
// it was read from.
class GatheredAhead {
public:
    // The returned function captures this object, which must therefore outlive the load that calls
    // it.
    ProjectStorage::ReadAhead gatherer()
    {
        return [this](const std::filesystem::path& file, const Project& project) {
            auto gathering = ObjectIndex::gather(project);
            // Only the insertion needs the lock. Gathering before it lets several threads walk
            // their projects at once.
            const std::lock_guard lock(mutex_);
            byFile_.insert_or_assign(file, std::move(gathering));
        };
    }

    // The gatherings of the projects opened, by their place.
    std::vector<std::optional<ObjectIndex::Gathering>> take(
        const std::vector<Project>& projects, const ProjectStorage::LoadResult& loaded)
    {
        // The result has one slot per project, in the same order, and a slot stays empty when no
        // gathering is found. With three projects and no gathering for the second, slots 0 and 2
        // are filled and slot 1 is empty. The map is read without the lock, so the load must have
        // finished.
        std::vector<std::optional<ObjectIndex::Gathering>> ahead(projects.size());
        for (std::size_t i = 0; i < projects.size(); ++i) {
            const auto file = loaded.files.find(projects[i].id);
            if (file == loaded.files.end())
                continue;
            if (const auto found = byFile_.find(file->second.path); found != byFile_.end())
                ahead[i] = std::move(found->second);
        }
        // Drops what was gathered from files that did not become an opened project.
        byFile_.clear();
        return ahead;
    }

private:
    std::mutex mutex_;
    std::map<std::filesystem::path, ObjectIndex::Gathering> byFile_;
};

} // namespace

// The state starts without projects; the body fills it once all members are made, because `open`
// uses the saving part.
LibraryStore::LibraryStore(MainQueue& queue, ProjectStorage storage, std::vector<Project> initialProjects)
    : LibraryStore(queue, std::make_unique<LibraryState>(std::vector<Project> {}, std::move(storage)), false)
{
    open(std::move(initialProjects));
}

LibraryStore::LibraryStore(MainQueue& queue, std::vector<Project> initialProjects)
    : LibraryStore(queue, std::make_unique<LibraryState>(std::move(initialProjects), std::nullopt), false)
{
}

LibraryStore::LibraryStore(MainQueue& queue, Snapshot snapshot)
    : LibraryStore(queue,
        std::make_unique<LibraryState>(std::move(snapshot.projects), std::move(snapshot.storage)), true)
{
}

// The state is made before the face that reads it, and kept where it was made.
LibraryStore::LibraryStore(MainQueue& queue, std::unique_ptr<LibraryState> state, bool isSnapshot)
    : LibraryQueries(*state)
    , state_(std::move(state))
    , queue_(queue)
    , isSnapshot_(isSnapshot)
    , saving_(std::make_unique<LibrarySaving>(*this))
{
}

// Defined here, where the types held by the unique pointers are complete; the header only declares
// them.
LibraryStore::~LibraryStore() = default;

void LibraryStore::open(std::vector<Project> initialProjects)
{
    auto& state = *state_;
    const auto& storage = *state.storage();
    // Declared outside the try block so that the count of projects already written survives an
    // error.
    std::size_t written = 0;
    try {
        // Asked before the folders are created, since afterwards a new library could not be told
        // from an existing one.
        bool existed = storage.hasProjectsFolder();
        storage.createFolders();
        if (existed) {
            GatheredAhead gathered;
            auto loaded = storage.loadAll(gathered.gatherer());
            // Must come before the projects are moved into the state, because it matches
            // gatherings to places by reading the IDs in `loaded.projects`.
            auto ahead = gathered.take(loaded.projects, loaded);
            state.reset(std::move(loaded.projects), std::move(ahead));
            for (auto& [projectID, file] : loaded.files)
                saving_->keepFile(projectID, std::move(file));
            std::vector<std::string> notices;
            // Unreadable files and newer formats do not stop the opening. They are collected into
            // one text, because a second call to `setLoadError` would replace the first.
            if (!loaded.failures.empty()) {
                std::vector<std::string> files;
                for (const auto& failure : loaded.failures)
                    files.push_back(failure.file.filename().string() + " (" + failure.message + ")");
                notices.push_back(
                    "Could not read " + joined(files, ", ") + ". The files were left untouched.");
            }
            for (const auto& project : state.projects()) {
                if (project.isNewerFormat())
                    notices.push_back(newerFormatNotice(project));
            }
            if (!notices.empty())
                setLoadError(joined(notices, " "));
            return;
        }
        // The count rises only after a project is saved and its file kept. If the third of three
        // saves throws, it stays at 2.
        for (; written < initialProjects.size(); ++written)
            saving_->keepFile(
                initialProjects[written].id, storage.save(initialProjects[written], std::nullopt));
    } catch (const Error& error) {
        setLoadError("Could not open the library at " + storage.root().string() + ": " + error.message());
    }
    // Reached for a new folder or after a caught error; an existing folder that opened has
    // returned above. The initial projects are still shown when the folder could not take them.
    // With a count of 2 out of three, the loop below marks only the project at index 2; after a
    // full success it marks none.
    if (state.projects().empty())
        state.reset(std::move(initialProjects));
    // Projects the new folder did not take wait for the next save instead of living in memory only.
    for (std::size_t i = written; i < state.projects().size(); ++i)
        saving_->scheduler().markUnsaved(state[i].id);
}

ProjectOperations LibraryStore::library()
{
    return ProjectOperations(*this);
}

SectionOperations LibraryStore::sections()
{
    return SectionOperations(*this);
}

BlockOperations LibraryStore::blocks()
{
    return BlockOperations(*this);
}

// The handle keeps a reference to the store, so it must not outlive it. A new one is made for each
// call.
EntryOperations LibraryStore::entries()
{
    return EntryOperations(*this);
}

PictureOperations LibraryStore::pictures()
{
    return PictureOperations(*this);
}

ReviewOperations LibraryStore::review()
{
    return ReviewOperations(*this);
}

TextFields LibraryStore::textFields()
{
    return TextFields(*this);
}

// Made on first use and then kept, unlike the handles above, so that successive keystrokes reach
// the same object.
TypingPath& LibraryStore::typing()
{
    if (!typing_)
        typing_ = std::make_shared<TypingPath>(*this);
    return *typing_;
}

void LibraryStore::setClock(Clock clock)
{
    state_->setClock(std::move(clock));
}

void LibraryStore::backUpProject(std::string_view projectID)
{
    const auto& storage = state_->storage();
    const auto* project = this->project(projectID);
    if (!storage || !project)
        return;
    // Stamped with the system's time and not the replaceable clock, so a host that fixes the day
    // does not give its backups the same time. The pruning problem comes back as a value, while a
    // failed backup throws and so stops the caller before it deletes.
    auto backup = storage->backup(*project, systemNow());
    if (backup.pruningProblem)
        setStorageError(*backup.pruningProblem);
}

void LibraryStore::editRaw(std::string_view projectID, std::optional<std::string> actionName,
    const std::function<void(Project&)>& edit, ChangeScope scope)
{
    ProjectEdit::run(*this, projectID, std::move(actionName), edit, std::move(scope));
}

// Without the check, a library in memory would gather unsaved projects that have no folder to go
// to.
void LibraryStore::scheduleSave(const std::string& projectID)
{
    if (state_->storage())
        saving_->scheduler().schedule(projectID);
}

void LibraryStore::flushDirty()
{
    saving_->flush();
}

bool LibraryStore::hasUnsavedChanges() const
{
    return saving_->hasUnsavedChanges();
}

// Gives the scheduler's own set, which changes as projects are edited and saved; copy it to keep a
// fixed list.
const std::set<std::string>& LibraryStore::dirtyProjectIDs() const
{
    return saving_->scheduler().dirty();
}

SaveScheduler::Duration LibraryStore::saveDelay() const
{
    return saving_->scheduler().saveDelay();
}

void LibraryStore::setSaveDelay(SaveScheduler::Duration delay)
{
    saving_->scheduler().setSaveDelay(delay);
}

SaveScheduler::Duration LibraryStore::maxSaveLatency() const
{
    return saving_->scheduler().maxSaveLatency();
}

// Bounds how long steady typing can put off a save. With a delay of 2 seconds and a latency of 10,
// a change every second would keep restarting the pause, but a change made once the oldest unsaved
// one is over 10 seconds old saves at once.
void LibraryStore::setMaxSaveLatency(SaveScheduler::Duration latency)
{
    saving_->scheduler().setMaxSaveLatency(latency);
}

} // namespace vellory
