#pragma once

#include "model/records/Comment.h"
#include "model/records/Suggestion.h"
#include "store/EditRequests.h"

#include <optional>
#include <string>
#include <string_view>

namespace vellory {

class LibraryStore;

// The operations on a block's comments and suggestions (store.review()).
class ReviewOperations {
public:
    // The author's name is cleaned of control and direction characters and shortened (reviewAuthor).
    Suggestion addSuggestion(std::string_view blockID, std::string_view author, std::string proposedText,
        std::string rationale, std::optional<std::string> originalText = std::nullopt);
    Comment addComment(std::string_view blockID, std::string_view author, std::string_view text);
    void setCommentResolved(std::string_view commentID, bool resolved);
    void deleteComment(std::string_view commentID);
    // Without force, a suggestion written against text that has since changed is refused.
    void accept(std::string_view suggestionID, bool force);
    void reject(std::string_view suggestionID);
    // Accepts the section's pending suggestions in reading order, skipping stale ones; one step.
    AcceptAllResult acceptAll(std::string_view sectionID, bool includeSubsections);

private:
    friend class LibraryStore;
    explicit ReviewOperations(LibraryStore& store)
        : store_(store)
    {
    }

    LibraryStore& store_;
};

} // namespace vellory
