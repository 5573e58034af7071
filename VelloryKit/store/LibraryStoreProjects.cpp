/*
 * Creates, edits and deletes whole projects, along with settings kept on the project such as art
 * direction, page setup and deadline. The edits run through ProjectEdit::run, which gets no action
 * name when the caller asks for an edit that is not undoable. Update structs are made of
 * optionals, and a field left empty leaves the project's value as it is. Deletion takes a path of
 * its own through backup, file move and ProjectHistory, and depends on the order of those steps.
 */
#include "model/records/PageSetupRules.h"
#include "model/tree/SectionTreeEdits.h"
#include "store/LibraryStore.h"
#include "store/SampleData.h"
#include "store/StoreError.h"
#include "store/internal/LibrarySaving.h"
#include "store/internal/StoreLookups.h"

#include <chrono>
#include <utility>

namespace vellory {

Project LibraryStore::createProject(
    std::string title, const ProjectTemplate& projectTemplate, std::string author, std::string language)
{
    return addProject(projectTemplate.makeProject(std::move(title), std::move(author), std::move(language)));
}

Project LibraryStore::addSampleProject()
{
    return addProject(SampleData::project());
}

namespace {

// Shared by updateProject and updateArtDirection, so both read an update by the same rules.
void applyArtDirectionUpdate(ArtDirection& art, LibraryStore::ArtDirectionUpdate update)
{
    if (update.pictures)
        art.pictures = *update.pictures;
    if (update.notes)
        art.notes = std::move(*update.notes);
    // Style has three cases: absent keeps the present one, an empty string clears it, and other
    // text replaces it.
    if (update.style) {
        if (update.style->empty())
            art.style.reset();
        else
            art.style = std::move(*update.style);
    }
    if (update.shape)
        art.shape = *update.shape;
}

// A target below 1 counts as no target: 0 and -5 give nullopt, while 1 and 500 are kept.
std::optional<std::int64_t> wordTargetOf(std::optional<std::int64_t> target)
{
    return target && *target >= 1 ? target : std::nullopt;
}

} // namespace

void LibraryStore::updateProject(std::string_view projectID, ProjectUpdate update, bool undoable)
{
    // The lambda moves the strings out of update, so it can run only once per call.
    ProjectEdit::run(*this, projectID, undoable ? std::optional<std::string>("Edit Project") : std::nullopt,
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
            // Needs no check of its own: the art direction update consists of optionals, and one
            // with nothing set changes nothing.
            applyArtDirectionUpdate(project.artDirection, std::move(update.artDirection));
            // The check tells whether the update mentions the target at all. A mentioned 0 passes
            // it and then clears the target through wordTargetOf.
            if (update.wordTarget)
                project.wordTarget = wordTargetOf(*update.wordTarget);
            if (update.deadline)
                project.deadline = *update.deadline;
        });
}

void LibraryStore::updateArtDirection(std::string_view projectID, ArtDirectionUpdate update)
{
    std::string actionName = "Edit Art Direction";
    // The pictures switch decides the name even when the same update also changes notes, style or
    // shape.
    if (update.pictures)
        actionName = *update.pictures ? "Turn On Pictures" : "Turn Off Pictures";
    ProjectEdit::run(*this, projectID, std::move(actionName),
        [&](Project& project) { applyArtDirectionUpdate(project.artDirection, std::move(update)); });
}

void LibraryStore::setPageSetup(std::string_view projectID, const PageSetup& page)
{
    ProjectEdit::run(
        *this, projectID, "Change Page Setup", [&](Project& project) { project.page = normalized(page); });
}

void LibraryStore::setSectionLayout(std::string_view sectionID, std::optional<SectionLayout> layout)
{
    const auto target = sectionTarget(*this, sectionID);
    ProjectEdit::run(
        *this, target.projectID, "Change Layout",
        [&](Project& project) {
            // The edit goes by path, not by ID. The path comes from target, which was resolved
            // before the edit began.
            requireDone(setSectionLayoutAt(project.sections, requirePath(target, sectionID), layout),
                "section " + std::string(sectionID));
        },
        sectionScope(sectionID));
}

void LibraryStore::setDefaultLayout(std::string_view projectID, SectionKind kind,
    std::optional<SectionLayout> layout, bool applyToAll, const PageSetup& effectivePage)
{
    ProjectEdit::run(
        *this, projectID, applyToAll ? "Use Layout for All" : "Change Default Layout", [&](Project& project) {
            // A project without a page setup starts from the caller's effective page, and the
            // result is stored on the project. From then on it has a setup of its own, even if
            // this call only removed a layout.
            PageSetup page = project.page.value_or(effectivePage);
            // Flow is expressed by having no entry, so choosing flow and passing no layout both
            // erase the kind from the map.
            if (layout && layout->kind != LayoutKind::flow)
                page.layouts[kind] = *layout;
            else
                page.layouts.erase(kind);
            project.page = normalized(page);
            // Sections of this kind may carry layouts of their own, which are cleared so that they
            // do not stand in the way of the new default.
            if (applyToAll)
                clearSectionLayouts(project.sections, kind);
        });
}

void LibraryStore::setWordTarget(std::string_view projectID, std::optional<std::int64_t> target)
{
    ProjectEdit::run(*this, projectID, "Set Word Target",
        [&](Project& project) { project.wordTarget = wordTargetOf(target); });
}

void LibraryStore::setDeadline(std::string_view projectID, std::optional<CalendarDay> deadline)
{
    ProjectEdit::run(
        *this, projectID, "Set Deadline", [&](Project& project) { project.deadline = deadline; });
}

void LibraryStore::deleteProject(std::string_view projectID)
{
    auto index = indexOf(projectID);
    if (!index)
        throw StoreError::notFound("project " + std::string(projectID));
    // An own copy, because the caller's view may point into the project that is removed below.
    const std::string id(projectID);
    // A project of a newer version would be backed up without what that version added, and the
    // backup would prune an older one; its file itself goes into Backups whole.
    if (!projects_[*index].isNewerFormat())
        backUpProject(id);
    // The file goes first: were the project forgotten and its file left in Projects, it would come
    // back at the next start without the changes that were waiting to be saved.
    if (storage_)
        saving_->moveFileToDeleted(id);
    // The position is looked up again, since the first one was found before the backup and the
    // file move ran. The project must be copied before removeProjectAt takes it out of the list;
    // the copy is what registerRestore keeps for bringing it back.
    index = indexOf(id);
    Project removed = projects_[*index];
    ProjectHistory::removeProjectAt(*this, *index);
    ProjectHistory::registerRestore(*this, id, std::move(removed), "Delete Project");
}

} // namespace vellory
