/*
 * Flattens a project and a set of collapsed section ids into the rows the sidebar lists, and those
 * rows into the items the arrow keys step through. build takes the outline from visibleRows and
 * then appends the entries grouped by kind. navigationOrder reads the finished rows alone, so
 * whatever is hidden from the list is skipped by the keys too.
 */
#include "sidebar/SidebarRows.h"

#include "model/tree/ProjectTree.h"
#include "widgets/EntryKindSymbol.h"

namespace vellory::app {

namespace SidebarRows {

std::vector<FlatSection> visibleRows(const Project& project, const std::set<std::string>& collapsed)
{
    std::vector<FlatSection> visible;
    // The depth of the collapsed section being skipped under, which relies on parents coming
    // before their children. With depths 0, 1, 2, 1 and the second row collapsed, the 2 is
    // dropped; the last 1 is not deeper than 1, so skipping ends and that sibling shows.
    std::optional<std::int64_t> hidingBelow;
    for (auto& row : flatSections(project)) {
        if (hidingBelow && row.depth > *hidingBelow)
            continue;
        hidingBelow.reset();
        if (collapsed.contains(row.section.id))
            hidingBelow = row.depth;
        visible.push_back(std::move(row));
    }
    return visible;
}

std::vector<SidebarRow> build(const Project& project, const std::set<std::string>& collapsed)
{
    return build(project, collapsed, ReviewCounts::of(project));
}

std::vector<SidebarRow> build(const Project& project, const std::set<std::string>& collapsed, const ReviewCounts& counts)
{
    std::vector<SidebarRow> rows;
    rows.push_back({.kind = SidebarRow::Kind::overview,
        .title = "Overview",
        .item = SidebarItem::overview(),
        .icon = "square.grid.2x2"});
    rows.push_back({.kind = SidebarRow::Kind::manuscriptHeader, .title = "Manuscript"});
    for (auto& outline : visibleRows(project, collapsed)) {
        const auto& section = outline.section;
        std::optional<bool> expanded;
        // A section without children keeps none, even when its id is still among the collapsed
        // ones.
        if (!section.children.empty())
            expanded = !collapsed.contains(section.id);
        rows.push_back({.kind = SidebarRow::Kind::section,
            .title = section.displayTitle(),
            .item = SidebarItem::section(section.id),
            .depth = outline.depth,
            .status = section.status,
            .sectionKind = section.kind,
            .parentID = outline.parentID,
            .count = counts.ofSection(section.id),
            .isExpanded = expanded});
    }
    for (auto kind : allCases<EntryKind>()) {
        // The header waits for the first entry, so a kind without entries leaves no empty group.
        bool headed = false;
        for (const auto& entry : project.entries) {
            if (entry.kind != kind)
                continue;
            if (!headed) {
                rows.push_back(
                    {.kind = SidebarRow::Kind::groupHeader, .title = std::string(pluralLabel(kind))});
                headed = true;
            }
            rows.push_back({.kind = SidebarRow::Kind::entry,
                .title = entry.displayName(),
                .item = SidebarItem::entry(entry.id),
                .entryKind = kind,
                .icon = entryKindSymbol(kind)});
        }
    }
    return rows;
}

std::vector<SidebarItem> navigationOrder(const std::vector<SidebarRow>& rows)
{
    std::vector<SidebarItem> order;
    for (const auto& row : rows) {
        if (row.item)
            order.push_back(*row.item);
    }
    return order;
}

} // namespace SidebarRows

} // namespace vellory::app
