/*
 * Keeps running totals next to the counts that each block last added to them. A recount walks the
 * section tree and fills both; an update then swaps one block's old share for its new one. Updates
 * therefore depend on an earlier recount having stored the block.
 */
#include "editor/header/SectionTally.h"

#include "model/records/Section.h"

#include <algorithm>

namespace vellory::app {

SectionTally::Counts SectionTally::countsOf(const Block& block, bool own)
{
    // Resolved comments in subsections are left out, while their words and open items count.
    return Counts {
        .words = block.wordCount(),
        .reviewCount = block.openCommentCount() + block.pendingSuggestionCount(),
        .resolved = own && std::any_of(block.comments.begin(), block.comments.end(),
            [](const Comment& comment) { return comment.resolved; }),
        .own = own,
    };
}

void SectionTally::add(const Counts& counts, int sign)
{
    words_ += sign * counts.words;
    reviewCount_ += sign * counts.reviewCount;
    ownResolved_ += counts.resolved ? sign : 0;
}

void SectionTally::recount(const Section& section)
{
    blocks_.clear();
    sections_.clear();
    words_ = 0;
    reviewCount_ = 0;
    ownResolved_ = 0;
    countTree(section, true);
}

void SectionTally::countTree(const Section& section, bool own)
{
    sections_.insert(section.id);
    for (const auto& block : section.blocks) {
        const auto counts = countsOf(block, own);
        blocks_.insert_or_assign(block.id, counts);
        add(counts, 1);
    }
    for (const auto& child : section.children)
        countTree(child, false);
}

bool SectionTally::update(const Block& block)
{
    const auto found = blocks_.find(block.id);
    if (found == blocks_.end())
        return false;
    // The block itself does not say whose it is, so the flag comes from its stored entry. Going
    // from 120 to 150 words takes off 120 and adds 150.
    const auto counts = countsOf(block, found->second.own);
    add(found->second, -1);
    add(counts, 1);
    found->second = counts;
    return true;
}

} // namespace vellory::app
