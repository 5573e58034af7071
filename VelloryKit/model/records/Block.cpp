/*
 * Makes new blocks and answers questions about a block's review items, words and picture from its
 * current fields. The two lists of open items are copies, and each count tests the same condition
 * as its list, so the two must be changed together. The kind decides whether words are counted and
 * whether a picture file is reported.
 */
#include "model/records/Block.h"

#include "model/records/IDGen.h"
#include "model/records/RecordEquality.h"

#include <algorithm>
#include <utility>

namespace vellory {

Block Block::make(BlockKind kind, std::string text)
{
    Block block;
    block.id = IDGen::make("blk");
    block.kind = kind;
    block.text = std::move(text);
    return block;
}

std::int64_t Block::wordCount() const
{
    return countsWords(kind) ? text.wordCount() : 0;
}

std::vector<Comment> Block::openComments() const
{
    std::vector<Comment> open;
    std::copy_if(comments.begin(), comments.end(), std::back_inserter(open),
        [](const Comment& c) { return !c.resolved; });
    return open;
}

std::vector<Suggestion> Block::pendingSuggestions() const
{
    std::vector<Suggestion> pending;
    std::copy_if(suggestions.begin(), suggestions.end(), std::back_inserter(pending),
        [](const Suggestion& s) { return s.status == SuggestionStatus::pending; });
    return pending;
}

std::int64_t Block::openCommentCount() const
{
    // Counts in place, sparing callers that need only the number the copies openComments() makes.
    return std::count_if(comments.begin(), comments.end(), [](const Comment& c) { return !c.resolved; });
}

std::int64_t Block::pendingSuggestionCount() const
{
    return std::count_if(suggestions.begin(), suggestions.end(),
        [](const Suggestion& s) { return s.status == SuggestionStatus::pending; });
}

std::optional<std::string> Block::pictureFile() const
{
    // The field itself is untouched, so a block changed back to an illustration reports its
    // picture again.
    return kind == BlockKind::illustration ? image : std::nullopt;
}

PictureShape Block::effectiveShape(const ArtDirection& artDirection) const
{
    return shape.value_or(artDirection.shape);
}

bool operator==(const Block& a, const Block& b)
{
    return fieldtable::sameFields(a, b);
}

} // namespace vellory
