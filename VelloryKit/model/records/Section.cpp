/*
 * Totals over a section and its subsections all come from one recursive walk, handed a lambda that
 * says what to count in a block.
 */
#include "model/records/Section.h"

#include "model/records/DisplayText.h"
#include "model/records/RecordEquality.h"

namespace vellory {

namespace {

// Nothing is cached here, so each call visits the whole subtree; a section of 120 words with two
// children of 30 gives 180, an empty one 0.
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
    return fieldtable::sameFields(a, b);
}

} // namespace vellory
