#pragma once

#include "core/SidebarItem.h"
#include "model/records/ManuscriptKinds.h"
#include "model/records/Project.h"
#include "model/tree/FlatSection.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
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

// The review counts the outline shows: each section's open comments and pending suggestions with
// its subsections', kept with what correcting them after a change of one block needs.
class ReviewCounts {
public:
    static ReviewCounts of(const Project& project);

    // The section's count with its subsections'.
    std::int64_t ofSection(const std::string& sectionID) const;
    // Takes the new state of a block of the section; the sections whose counts changed (the
    // section and its ancestors), none when the block's count stayed.
    std::vector<std::string> update(const std::string& sectionID, const Block& block);

private:
    std::unordered_map<std::string, std::int64_t> sections_;
    // Every section below the top of the outline, to its parent.
    std::unordered_map<std::string, std::string> parents_;
    // The blocks that count anything.
    std::unordered_map<std::string, std::int64_t> blocks_;

    std::int64_t countTree(const Section& section);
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
