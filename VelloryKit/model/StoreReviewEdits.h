#pragma once

#include "model/Block.h"

#include <cstddef>
#include <functional>
#include <string_view>

// What the store's review operations mean, as edits of the block that holds the comment or the
// suggestion.
namespace vellory {

// Resolving, reopening or deleting the comment at an index of the block's comments.
using CommentChange = std::function<void(Block& block, std::size_t commentIndex)>;

// Applies the change to the block's first comment with the identifier; a block without it is left alone.
void commentEdit(Block& block, std::string_view commentID, const CommentChange& change);

// Both throw StoreError: notPending for a suggestion already settled; acceptance without force also
// staleSuggestion when the block's text is no longer the text the suggestion was written against.
// A throw changes nothing.
void rejectSuggestionEdit(Block& block, std::string_view suggestionID);
void acceptSuggestionEdit(Block& block, std::string_view suggestionID, bool force);

} // namespace vellory
