#pragma once

#include "platform/Error.h"

#include <string>

namespace vellory {

// Why an operation of the library store changed nothing. Each kind carries one text, and the
// message built from it is what the author or the model is shown.
class StoreError : public Error {
public:
    enum class Kind { notFound, invalidMove, invalidArgument, staleSuggestion, notPending };

    // What was not found, such as "block blk_…" or a bare identifier.
    static StoreError notFound(std::string what);
    // Why the move is refused.
    static StoreError invalidMove(std::string why);
    // A complete sentence.
    static StoreError invalidArgument(std::string sentence);
    static StoreError staleSuggestion(std::string suggestionID);
    static StoreError notPending(std::string suggestionID);

    Kind kind() const { return kind_; }
    const std::string& text() const { return text_; }

    bool operator==(const StoreError& other) const { return kind_ == other.kind_ && text_ == other.text_; }

private:
    StoreError(Kind kind, std::string text, std::string message);

    Kind kind_;
    std::string text_;
};

} // namespace vellory
