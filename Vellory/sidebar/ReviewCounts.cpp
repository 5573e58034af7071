/*
 * Totals open comments and pending suggestions per section and corrects the totals as single
 * blocks change. of() walks the whole project once; update() compares a block's new count with the
 * one kept for it and adds the difference along the parent chain. The parent links are recorded
 * only by of(), so a changed section tree needs a fresh one.
 */
#include "sidebar/ReviewCounts.h"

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
    // Stored even when zero, unlike a block's count. Two in the section's own blocks and three in
    // a child's make 5 here.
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
    // A block without an entry counted 0. Going from 3 to 1 gives -2, which is added to the
    // section and each ancestor.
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

} // namespace vellory::app
