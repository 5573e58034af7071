#include "sidebar/SidebarRows.h"

#include "model/tree/ProjectTree.h"
#include "widgets/EntryKindSymbol.h"

#include <unordered_map>

namespace vellory::app {

namespace {

std::int64_t blockCount(const Block& block)
{
    return block.openCommentCount() + block.pendingSuggestionCount();
}

} // namespace

ReviewCounts ReviewCounts::of(const Project& project)
{
    ReviewCounts counts;
    counts.sections_.reserve(256);
    for (const auto& section : project.sections)
        counts.countTree(section);
    return counts;
}

std::int64_t ReviewCounts::countTree(const Section& section)
{
    std::int64_t count = 0;
    for (const auto& block : section.blocks) {
        if (const auto own = blockCount(block); own != 0) {
            blocks_.insert_or_assign(block.id, own);
            count += own;
        }
    }
    for (const auto& child : section.children) {
        parents_.insert_or_assign(child.id, section.id);
        count += countTree(child);
    }
    sections_.insert_or_assign(section.id, count);
    return count;
}

std::int64_t ReviewCounts::ofSection(const std::string& sectionID) const
{
    const auto found = sections_.find(sectionID);
    return found == sections_.end() ? 0 : found->second;
}

std::vector<std::string> ReviewCounts::update(const std::string& sectionID, const Block& block)
{
    const auto now = blockCount(block);
    const auto kept = blocks_.find(block.id);
    const auto change = now - (kept == blocks_.end() ? 0 : kept->second);
    if (now == 0 && kept != blocks_.end())
        blocks_.erase(kept);
    else if (now != 0)
        blocks_.insert_or_assign(block.id, now);
    std::vector<std::string> changed;
    if (change == 0)
        return changed;
    for (std::optional<std::string> section = sectionID; section;) {
        sections_[*section] += change;
        changed.push_back(*section);
        const auto parent = parents_.find(*section);
        section = parent == parents_.end() ? std::nullopt : std::optional<std::string>(parent->second);
    }
    return changed;
}

namespace SidebarRows {

std::vector<FlatSection> visibleRows(const Project& project, const std::set<std::string>& collapsed)
{
    std::vector<FlatSection> visible;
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
