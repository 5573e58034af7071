#include "model/records/Project.h"

#include "platform/text/TextEquality.h"

#include <algorithm>

namespace vellory {

namespace {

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
    return a.formatVersion == b.formatVersion && sameText(a.id, b.id) && sameText(a.title, b.title)
        && sameText(a.author, b.author) && a.kind == b.kind && sameText(a.language, b.language)
        && sameText(a.synopsis, b.synopsis) && sameText(a.styleGuide, b.styleGuide)
        && a.artDirection == b.artDirection && a.sections == b.sections && a.entries == b.entries
        && a.wordTarget == b.wordTarget && a.deadline == b.deadline && a.progress == b.progress
        && a.page == b.page && a.createdAt == b.createdAt && a.updatedAt == b.updatedAt;
}

} // namespace vellory
