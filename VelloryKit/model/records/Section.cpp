#include "model/records/Section.h"

#include "model/records/DisplayText.h"
#include "platform/text/TextEquality.h"

namespace vellory {

namespace {

template<class Count> std::int64_t sumOverTree(const Section& section, Count count)
{
    std::int64_t sum = 0;
    for (const auto& block : section.blocks)
        sum += count(block);
    for (const auto& child : section.children)
        sum += sumOverTree(child, count);
    return sum;
}

} // namespace

std::int64_t Section::wordCount() const
{
    return sumOverTree(*this, [](const Block& b) { return b.wordCount(); });
}

std::int64_t Section::openCommentCount() const
{
    return sumOverTree(*this, [](const Block& b) { return b.openCommentCount(); });
}

std::int64_t Section::pendingSuggestionCount() const
{
    return sumOverTree(*this, [](const Block& b) { return b.pendingSuggestionCount(); });
}

std::string Section::displayTitle() const
{
    return title.empty() ? untitled(label(kind)) : title;
}

bool operator==(const Section& a, const Section& b)
{
    // Lists share their sections one by one: a section is often compared with itself.
    if (&a == &b)
        return true;
    return sameText(a.id, b.id) && sameText(a.title, b.title) && a.kind == b.kind && a.status == b.status
        && sameText(a.synopsis, b.synopsis) && sameText(a.notes, b.notes) && sameTexts(a.entryIDs, b.entryIDs)
        && sameTexts(a.dismissedEntryIDs, b.dismissedEntryIDs) && a.blocks == b.blocks
        && a.children == b.children && a.wordTarget == b.wordTarget && a.showTitle == b.showTitle
        && a.layout == b.layout;
}

} // namespace vellory
