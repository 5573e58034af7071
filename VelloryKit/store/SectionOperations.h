#pragma once

#include "model/records/ManuscriptKinds.h"
#include "model/records/Project.h"
#include "model/records/Section.h"
#include "model/records/SectionLayout.h"
#include "model/tree/SectionTreeEdits.h"
#include "store/EditRequests.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vellory {

class LibraryStore;

// The operations on the sections of a project's tree (store.sections()).
class SectionOperations {
public:
    // Under the parent (the top level when none), at the index: absent, negative or past the end
    // appends. "New Section".
    Section create(std::string_view projectID, const std::optional<std::string>& parentID,
        std::optional<std::int64_t> index, NewSection section);
    // The kind of the parent's last child, else the one its kind suggests; at the top level the
    // kind of the last top-level section, else the project kind's.
    static SectionKind chooseNewKind(const Project& project, const std::optional<std::string>& parentID);
    void update(std::string_view sectionID, SectionUpdate update, bool undoable);
    // A target below 1 removes it. "Set Word Target".
    void setWordTarget(std::string_view sectionID, std::optional<std::int64_t> target);
    void setShowTitle(std::string_view sectionID, std::optional<bool> show);
    // A flow layout is stored as given; none lets the page setup's layout for the kind apply.
    void setLayout(std::string_view sectionID, std::optional<SectionLayout> layout);
    // Refuses a move under the section itself and one that would nest sections deeper than a
    // project file may hold.
    void move(std::string_view sectionID, const std::optional<std::string>& newParentID,
        std::optional<std::int64_t> index);
    // Backs the project up first; clears the plot beats' links to the removed sections, and the
    // focus when it was on one of them. Returns the removed section with its subtree.
    Section remove(std::string_view sectionID);

private:
    friend class LibraryStore;
    explicit SectionOperations(LibraryStore& store)
        : store_(store)
    {
    }

    LibraryStore& store_;
};

} // namespace vellory
