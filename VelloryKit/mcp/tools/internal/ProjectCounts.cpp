/*
 * Remembers each project's word and section counts under its identifier and reuses them while its
 * section list still shares storage with the one counted.
 */
#include "mcp/tools/internal/ProjectCounts.h"

#include <algorithm>

namespace vellory {

std::int64_t ProjectCounts::sectionCount(const CowList<Section>& sections)
{
    std::int64_t count = 0;
    // Each section counts itself and everything below it: one with two childless children gives 3.
    for (const Section& section : sections)
        count += 1 + sectionCount(section.children);
    return count;
}

ProjectCounts::Counts ProjectCounts::of(const Project& project)
{
    {
        std::lock_guard lock(mutex_);
        if (auto found = kept_.find(project.id);
            found != kept_.end() && found->second.sections.sharesStorageWith(project.sections))
            return found->second.counts;
    }
    // Counted outside the lock: another thread may count another project meanwhile.
    Counts counts {project.wordCount(), sectionCount(project.sections)};
    std::lock_guard lock(mutex_);
    // Two threads may both miss and count the same project; the later one replaces the entry.
    kept_.insert_or_assign(project.id, Kept {project.sections, counts});
    return counts;
}

void ProjectCounts::keepOnly(const std::vector<Project>& projects)
{
    std::lock_guard lock(mutex_);
    std::erase_if(kept_, [&](const auto& kept) {
        return std::none_of(
            projects.begin(), projects.end(), [&](const Project& project) { return project.id == kept.first; });
    });
}

} // namespace vellory
