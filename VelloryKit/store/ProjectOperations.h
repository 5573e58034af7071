#pragma once

#include "model/records/ManuscriptKinds.h"
#include "model/records/PageSetup.h"
#include "model/records/Project.h"
#include "model/records/SectionLayout.h"
#include "model/time/CalendarDay.h"
#include "store/EditRequests.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vellory {

class LibraryStore;
struct ProjectTemplate;

// The operations on the library's projects as wholes: adding, making and deleting a project, and
// changing its own fields and settings (store.library()). Each is one undoable step of the store.
class ProjectOperations {
public:
    // Appends a project (recording today's progress when it has none), undoable as "New Project".
    // Throws StoreError for an ID that is not a project ID or is already in the library.
    Project add(Project project);
    Project create(std::string title, ProjectKind kind, std::string author, std::string language);
    Project create(
        std::string title, const ProjectTemplate& projectTemplate, std::string author, std::string language);
    // "The Night Ferry", built afresh.
    Project addSample();
    // "Edit Project" when undoable; otherwise saved without an undo step.
    void update(std::string_view projectID, ProjectUpdate update, bool undoable);
    void updateArtDirection(std::string_view projectID, ArtDirectionUpdate update);
    void setPageSetup(std::string_view projectID, const PageSetup& page);
    // The book's layout for a kind of section, starting from the project's page setup or, when it
    // has none, from `effectivePage`: the one its exports are laid out on (see effectivePageSetup),
    // which the project then keeps as its own. A flow layout is never stored. With applyToAll,
    // sections of the kind drop their own layouts.
    void setDefaultLayout(std::string_view projectID, SectionKind kind, std::optional<SectionLayout> layout,
        bool applyToAll, const PageSetup& effectivePage);
    // A target below 1 removes it.
    void setWordTarget(std::string_view projectID, std::optional<std::int64_t> target);
    void setDeadline(std::string_view projectID, std::optional<CalendarDay> deadline);
    // Backs the project up and moves its file into Backups, then forgets it. When either fails the
    // project stays as it was, unsaved changes included.
    void remove(std::string_view projectID);

private:
    friend class LibraryStore;
    explicit ProjectOperations(LibraryStore& store)
        : store_(store)
    {
    }

    LibraryStore& store_;
};

} // namespace vellory
