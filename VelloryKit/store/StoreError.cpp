/*
 * Builds the store's errors through one factory for each kind. The bare text is kept beside the
 * finished message, and equality compares kind and text, leaving the message out.
 */
#include "store/StoreError.h"

#include <utility>

namespace vellory {

StoreError::StoreError(Kind kind, std::string text, std::string message)
    : Error(std::move(message))
    , kind_(kind)
    , text_(std::move(text))
{
}

StoreError StoreError::notFound(std::string what)
{
    // The message is built first, because the text is moved away in the next statement. For "block
    // 7" the message is "Not found: block 7".
    auto message = "Not found: " + what;
    return StoreError(Kind::notFound, std::move(what), std::move(message));
}

StoreError StoreError::invalidMove(std::string why)
{
    auto message = "Cannot move: " + why;
    return StoreError(Kind::invalidMove, std::move(why), std::move(message));
}

StoreError StoreError::invalidArgument(std::string sentence)
{
    // Here text and message are the same sentence, so it is copied once before being moved.
    auto message = sentence;
    return StoreError(Kind::invalidArgument, std::move(sentence), std::move(message));
}

StoreError StoreError::staleSuggestion(std::string suggestionID)
{
    auto message = "Suggestion " + suggestionID + " was written against text that has since changed.";
    return StoreError(Kind::staleSuggestion, std::move(suggestionID), std::move(message));
}

StoreError StoreError::notPending(std::string suggestionID)
{
    auto message = "Suggestion " + suggestionID + " has already been accepted or rejected.";
    return StoreError(Kind::notPending, std::move(suggestionID), std::move(message));
}

} // namespace vellory
