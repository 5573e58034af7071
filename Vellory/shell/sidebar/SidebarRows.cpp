/*
 * Flattens a project into the rows of the sidebar: the overview, the manuscript header with its
 * visible sections, then the entries grouped by kind. build() first totals the open comments and
 * suggestions over the whole section tree, and only then drops the rows hidden by collapsed
 * sections, so a collapsed section still reports what lies inside it. navigationOrder() works on
 * the finished rows.
 */
#include "shell/sidebar/SidebarRows.h"

#include "model/tree/ProjectTree.h"

#include <unordered_map>

namespace vellory::app::SidebarRows {

namespace {

using Counts = std::unordered_map<std::string, std::int64_t>;

// Counts unresolved comments and pending suggestions in the section's own blocks, leaving its
// children to countInto().
std::int64_t ownCount(const Section& section)
{
    std::int64_t count = 0;
    for (const auto& block : section.blocks) {
        for (const auto& comment : block.comments)
            count += comment.resolved ? 0 : 1;
        for (const auto& suggestion : block.suggestions)
            count += suggestion.status == SuggestionStatus::pending ? 1 : 0;
    }
    return count;
}

// Each section's count with its subtree's, every section visited once.
std::int64_t countInto(const Section& section, Counts& counts)
{
    std::int64_t count = ownCount(section);
    for (const auto& child : section.children)
        count += countInto(child, counts);
    // Stored once the children are added: a section with 2 of its own and children totalling 1 and
    // 3 is stored as 6.
    counts.emplace(section.id, count);
    return count;
}

} // namespace

std::string entryIcon(EntryKind kind)
{
    switch (kind) {
    case EntryKind::character:
        return "person";
    case EntryKind::location:
        return "mappin.and.ellipse";
    case EntryKind::plotline:
        return "point.topleft.down.to.point.bottomright.curvepath";
    case EntryKind::item:
        return "shippingbox";
    case EntryKind::theme:
        return "sparkles";
    case EntryKind::source:
        return "book.closed";
    case EntryKind::contributor:
        return "person.crop.square";
    case EntryKind::note:
        return "note.text";
    }
    // Reached only by a value outside the listed kinds. Without a default label, a compiler can
    // warn when a new kind is not handled.
    return {};
}

std::vector<FlatSection> visibleRows(const Project& project, const std::set<std::string>& collapsed)
{
    std::vector<FlatSection> visible;
    // Depth of the collapsed section whose descendants are being skipped, empty while nothing is
    // hidden. This relies on flatSections() listing a section directly before its descendants.
    // With depths 0, 1, 2, 1 and the second row collapsed, the row at 2 is dropped, and the next
    // at 1 is no deeper, so it ends the hiding and shows.
    std::optional<std::int64_t> hidingBelow;
    for (auto& row : flatSections(project)) {
        if (hidingBelow && row.depth > *hidingBelow)
            continue;
        hidingBelow.reset();
        // The identifier is read before the row is moved into the result.
        if (collapsed.contains(row.section.id))
            hidingBelow = row.depth;
        visible.push_back(std::move(row));
    }
    return visible;
}

std::vector<SidebarRow> build(const Project& project, const std::set<std::string>& collapsed)
{
    Counts counts;
    counts.reserve(256);
    for (const auto& section : project.sections)
        countInto(section, counts);

    std::vector<SidebarRow> rows;
    rows.push_back({.kind = SidebarRow::Kind::overview,
        .title = "Overview",
        .item = SidebarItem::overview(),
        .icon = "square.grid.2x2"});
    rows.push_back({.kind = SidebarRow::Kind::manuscriptHeader, .title = "Manuscript"});
    for (auto& outline : visibleRows(project, collapsed)) {
        const auto& section = outline.section;
        // Stays empty for a section without children, which tells a row with nothing to expand
        // from a collapsed one. OutlineView looks for a chevron click only where this is set.
        std::optional<bool> expanded;
        if (!section.children.empty())
            expanded = !collapsed.contains(section.id);
        rows.push_back({.kind = SidebarRow::Kind::section,
            .title = section.displayTitle(),
            .item = SidebarItem::section(section.id),
            .depth = outline.depth,
            .status = section.status,
            .sectionKind = section.kind,
            .parentID = outline.parentID,
            .count = counts[section.id],
            .isExpanded = expanded});
    }
    // One pass over the entries per kind puts the groups in the order of allCases() and keeps the
    // project's order within each. The header is added at the first match, so a kind without
    // entries gets none.
    for (auto kind : allCases<EntryKind>()) {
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
                .icon = entryIcon(kind)});
        }
    }
    return rows;
}

std::vector<SidebarItem> navigationOrder(const std::vector<SidebarRow>& rows)
{
    std::vector<SidebarItem> order;
    for (const auto& row : rows) {
        // Header rows carry no item and are passed over, leaving only what can be selected.
        if (row.item)
            order.push_back(*row.item);
    }
    return order;
}

} // namespace vellory::app::SidebarRows
