/*
 * Adds, makes, changes and deletes whole projects in the store. Both create functions and
 * addSample build a project and pass it to add, which checks its ID before the shared state, the
 * undo history and the save queue hear of it. Changes to a project already there are small
 * functions run by ProjectEdit::run under the name of their undo step. Deleting deals with the
 * file first and with memory last, and hands the removed project to the history so that it can be
 * restored.
 */
#include "store/ProjectOperations.h"

#include "model/records/IDGen.h"
#include "model/records/PageSetupRules.h"
#include "model/records/ProjectTemplate.h"
#include "model/time/ProgressRecording.h"
#include "model/tree/SectionTreeEdits.h"
#include "store/LibraryStore.h"
#include "store/SampleData.h"
#include "store/StoreError.h"
#include "store/internal/LibrarySaving.h"
#include "store/internal/LibraryState.h"
#include "store/internal/ProjectHistory.h"
#include "store/internal/StoreLookups.h"

#include <chrono>
#include <utility>

namespace vellory {

namespace {

// Shared by update and updateArtDirection. A field the request leaves unset keeps its value; the
// request is taken by value so that its strings can be moved out.
void applyArtDirectionUpdate(ArtDirection& art, ArtDirectionUpdate update)
{
    if (update.pictures)
        art.pictures = *update.pictures;
    if (update.notes)
        art.notes = std::move(*update.notes);
    if (update.style) {
        // An empty style clears the stored one, while an unset style leaves it alone: the two must
        // not be merged.
        if (update.style->empty())
            art.style.reset();
        else
            art.style = std::move(*update.style);
    }
    if (update.shape)
        art.shape = *update.shape;
}

} // namespace

Project ProjectOperations::add(Project project)
{
    // Both checks come before any change, so a refused project leaves the store as it was. The ID
    // matters because the project's file is named after it.
    if (!ProjectStorage::isProjectID(project.id))
        throw StoreError::invalidArgument(
            "A project needs an ID made by Vellory, not \"" + project.id + "\".");
    if (store_.hasProject(project.id))
        throw StoreError::invalidArgument(
            "A project with the ID " + project.id + " is already in the library.");
    // A project that brings its own progress keeps it; one without gets its present word count as
    // today's entry.
    if (project.progress.empty())
        recordProgress(project, project.wordCount(), store_.today());
    store_.state_->add(project);
    store_.notifyProject(project.id);
    // No earlier project is given here, so what undo goes back to is a library without this one.
    ProjectHistory::registerRestore(store_, project.id, std::nullopt, "New Project");
    store_.scheduleSave(project.id);
    return project;
}

Project ProjectOperations::create(
    std::string title, ProjectKind kind, std::string author, std::string language)
{
    Project project;
    project.formatVersion = Project::currentFormatVersion;
    project.id = IDGen::make("prj");
    project.title = std::move(title);
    project.kind = kind;
    project.author = std::move(author);
    project.language = std::move(language);
    project.artDirection = ArtDirection {};
    // One reading of the clock serves both times, so a new project starts with them equal. The
    // creation time also decides its place when the library is next loaded.
    project.createdAt = std::chrono::system_clock::now();
    project.updatedAt = project.createdAt;
    return add(std::move(project));
}

Project ProjectOperations::create(
    std::string title, const ProjectTemplate& projectTemplate, std::string author, std::string language)
{
    return add(projectTemplate.makeProject(std::move(title), std::move(author), std::move(language)));
}

Project ProjectOperations::addSample()
{
    return add(SampleData::project());
}

void ProjectOperations::update(std::string_view projectID, ProjectUpdate update, bool undoable)
{
    // The change moves the strings out of the request, so it can run only once for each call.
    ProjectEdit::run(store_, projectID, undoable ? std::optional<std::string>("Edit Project") : std::nullopt,
        [&](Project& project) {
            if (update.title)
                project.title = std::move(*update.title);
            if (update.author)
                project.author = std::move(*update.author);
            if (update.kind)
                project.kind = *update.kind;
            if (update.language)
                project.language = std::move(*update.language);
            if (update.synopsis)
                project.synopsis = std::move(*update.synopsis);
            if (update.styleGuide)
                project.styleGuide = std::move(*update.styleGuide);
            applyArtDirectionUpdate(project.artDirection, std::move(update.artDirection));
            if (update.wordTarget)
                project.wordTarget = keptWordTarget(*update.wordTarget);
            if (update.deadline)
                project.deadline = *update.deadline;
        });
}

void ProjectOperations::updateArtDirection(std::string_view projectID, ArtDirectionUpdate update)
{
    // Switching pictures decides the name even when the same request changes other fields:
    // pictures set to true together with new notes is "Turn On Pictures".
    std::string actionName = "Edit Art Direction";
    if (update.pictures)
        actionName = *update.pictures ? "Turn On Pictures" : "Turn Off Pictures";
    ProjectEdit::run(store_, projectID, std::move(actionName),
        [&](Project& project) { applyArtDirectionUpdate(project.artDirection, std::move(update)); });
}

void ProjectOperations::setPageSetup(std::string_view projectID, const PageSetup& page)
{
    ProjectEdit::run(
        store_, projectID, "Change Page Setup", [&](Project& project) { project.page = normalized(page); });
}

void ProjectOperations::setDefaultLayout(std::string_view projectID, SectionKind kind,
    std::optional<SectionLayout> layout, bool applyToAll, const PageSetup& effectivePage)
{
    ProjectEdit::run(store_, projectID, applyToAll ? "Use Layout for All" : "Change Default Layout",
        [&](Project& project) {
            // The copy is changed and then stored whole, even when there was nothing to erase. A
            // project without a page setup that is given no layout still ends up with
            // effectivePage, less any entry for this kind, as its own.
            PageSetup page = project.page.value_or(effectivePage);
            // No layout and a flow layout are kept the same way, as the lack of an entry for the
            // kind.
            if (layout && layout->kind != LayoutKind::flow)
                page.layouts[kind] = *layout;
            else
                page.layouts.erase(kind);
            project.page = normalized(page);
            // Done inside the same edit, so one undo brings back both the old default and the
            // sections' own layouts.
            if (applyToAll)
                clearSectionLayouts(project.sections, kind);
        });
}

void ProjectOperations::setWordTarget(std::string_view projectID, std::optional<std::int64_t> target)
{
    ProjectEdit::run(store_, projectID, "Set Word Target",
        [&](Project& project) { project.wordTarget = keptWordTarget(target); });
}

void ProjectOperations::setDeadline(std::string_view projectID, std::optional<CalendarDay> deadline)
{
    ProjectEdit::run(
        store_, projectID, "Set Deadline", [&](Project& project) { project.deadline = deadline; });
}

void ProjectOperations::remove(std::string_view projectID)
{
    auto& state = *store_.state_;
    auto index = state.indexOf(projectID);
    if (!index)
        throw StoreError::notFound("project " + std::string(projectID));
    // A copy, because the caller's view may point into the very project that is removed below.
    const std::string id(projectID);
    // A project of a newer version would be backed up without what that version added, and the
    // backup would prune an older one; its file itself goes into Backups whole.
    if (!state[*index].isNewerFormat())
        store_.backUpProject(id);
    // The file goes first: were the project forgotten and its file left in Projects, it would come
    // back at the next start without the changes that were waiting to be saved.
    if (state.storage())
        store_.saving_->moveFileToDeleted(id);
    // The backup and the move went through the store, so the index found before them is looked up
    // afresh rather than relied on.
    index = state.indexOf(id);
    // Copied out before the removal, since this copy is what undo puts back.
    Project removed = state[*index];
    ProjectHistory::removeProjectAt(store_, *index);
    ProjectHistory::registerRestore(store_, id, std::move(removed), "Delete Project");
}

} // namespace vellory
