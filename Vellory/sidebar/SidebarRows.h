#pragma once

#include "core/SidebarItem.h"
#include "model/records/ManuscriptKinds.h"
#include "model/records/Project.h"
#include "model/tree/FlatSection.h"
#include "sidebar/ReviewCounts.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vellory::app {

// One row of the sidebar's list, a plain value: the Overview item, the "Manuscript" header, an
// outline row for each section not hidden under a collapsed one, and the story bible's groups.
struct SidebarRow {
    enum class Kind { overview, manuscriptHeader, groupHeader, section, entry };

    Kind kind = Kind::overview;
    std::string title {};
    // What choosing the row selects; none for headers.
    std::optional<SidebarItem> item {};
    std::int64_t depth = 0;
    // Section rows only.
    std::optional<SectionStatus> status {};
    std::optional<SectionKind> sectionKind {};
    std::optional<std::string> parentID {};
    // Open comments and pending suggestions in the section and all its subsections.
    std::int64_t count = 0;
    // None: nothing to disclose.
    std::optional<bool> isExpanded {};
    // Entry rows only.
    std::optional<EntryKind> entryKind {};
    // The symbol drawn before the title, if any.
    std::string icon {};

    bool isSection() const { return kind == Kind::section; }
    const std::string& sectionID() const { return item->id; }

    friend bool operator==(const SidebarRow&, const SidebarRow&) = default;
};

namespace SidebarRows {

// The outline rows none of whose ancestors is collapsed (a collapsed section itself stays).
std::vector<FlatSection> visibleRows(const Project& project, const std::set<std::string>& collapsed);

// Every row of the list for the project, its review counts found in one pass over the tree.
std::vector<SidebarRow> build(const Project& project, const std::set<std::string>& collapsed);
std::vector<SidebarRow> build(
    const Project& project, const std::set<std::string>& collapsed, const ReviewCounts& counts);

// What Up and Down walk through: the Overview, the visible sections, then the entries by kind.
std::vector<SidebarItem> navigationOrder(const std::vector<SidebarRow>& rows);

} // namespace SidebarRows

} // namespace vellory::app
