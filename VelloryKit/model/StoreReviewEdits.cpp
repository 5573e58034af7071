/*
 * Settles comments and suggestions on one block that the caller has already found. Both suggestion
 * edits go through pendingSuggestionIndex, which throws before anything is written, so neither can
 * settle a suggestion twice. An unknown comment is passed over, while an unknown suggestion is an
 * error.
 */
#include "model/StoreReviewEdits.h"

#include "store/StoreError.h"

#include <string>
#include <utility>

namespace vellory {

namespace {

template<class Item> std::optional<std::size_t> indexOf(const CowList<Item>& items, std::string_view id)
{
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].id == id)
            return i;
    return std::nullopt;
}

// The store only hands a suggestion edit the block that holds the suggestion; a block without it is
// still refused in the store's words rather than trusted.
std::size_t pendingSuggestionIndex(const Block& block, std::string_view suggestionID)
{
    const auto index = indexOf(block.suggestions, suggestionID);
    if (!index)
        throw StoreError::notFound("suggestion " + std::string(suggestionID));
    if (block.suggestions[*index].status != SuggestionStatus::pending)
        throw StoreError::notPending(std::string(suggestionID));
    return *index;
}

} // namespace

void commentEdit(Block& block, std::string_view commentID, const CommentChange& change)
{
    if (const auto index = indexOf(std::as_const(block).comments, commentID))
        change(block, *index);
}

void rejectSuggestionEdit(Block& block, std::string_view suggestionID)
{
    const auto index = pendingSuggestionIndex(block, suggestionID);
    block.suggestions[index].status = SuggestionStatus::rejected;
}

void acceptSuggestionEdit(Block& block, std::string_view suggestionID, bool force)
{
    const auto index = pendingSuggestionIndex(block, suggestionID);
    // Taken through const access and used up before the status is set below, since mutable access
    // may give the list new storage.
    const auto& suggestion = std::as_const(block).suggestions[index];
    // Force skips this comparison only, not the pending check: an original of "cat" against a text
    // of "cats" throws unless forced.
    if (!force && !(block.text == suggestion.originalText))
        throw StoreError::staleSuggestion(std::string(suggestionID));
    block.text = suggestion.proposedText;
    block.suggestions[index].status = SuggestionStatus::accepted;
}

} // namespace vellory
