/*
 * Answers questions about a whole project from its settings and its top-level sections. Totals add
 * up what each section reports, and whether pictures apply is settled by the project's own
 * settings before its content is searched. Equality goes through the record's field list.
 */
#include "model/records/Project.h"

#include "model/records/RecordEquality.h"

#include <algorithm>

namespace vellory {

namespace {

// Checks the section's own blocks, then its children recursively, stopping at the first
// illustration found.
bool holdsIllustration(const Section& section)
{
    return std::any_of(section.blocks.begin(), section.blocks.end(), [](const Block& b) {
        return b.kind == BlockKind::illustration;
    }) || std::any_of(section.children.begin(), section.children.end(), holdsIllustration);
}

} // namespace

std::int64_t Project::wordCount() const
{
    std::int64_t sum = 0;
    for (const auto& section : sections)
        sum += section.wordCount();
    return sum;
}

std::int64_t Project::openCommentCount() const
{
    std::int64_t sum = 0;
    for (const auto& section : sections)
        sum += section.openCommentCount();
    return sum;
}

std::int64_t Project::pendingSuggestionCount() const
{
    std::int64_t sum = 0;
    for (const auto& section : sections)
        sum += section.pendingSuggestionCount();
    return sum;
}

std::string Project::displayTitle() const
{
    return title.empty() ? "Untitled project" : title;
}

bool Project::picturesEnabled() const
{
    // A set switch wins either way: false ends here even when the manuscript holds illustrations.
    if (artDirection.pictures)
        return *artDirection.pictures;
    if (kind == ProjectKind::childrensBook || kind == ProjectKind::magazine)
        return true;
    if (!artDirection.isEmpty())
        return true;
    return std::any_of(sections.begin(), sections.end(), holdsIllustration);
}

bool operator==(const Project& a, const Project& b)
{
    return fieldtable::sameFields(a, b);
}

} // namespace vellory
