#pragma once

#include "model/records/ManuscriptKinds.h"
#include "model/records/RecordFields.h"
#include "model/records/SharedText.h"
#include "model/time/Instant.h"

#include <string>

namespace vellory {

// A proposed replacement of a block's whole text. The original is kept so that a suggestion made
// against text that has since changed can be told apart; made from the block's own text, it shares
// that text's storage and the check costs nothing.
struct Suggestion {
    std::string id {}; // prefix "sug"
    std::string author {};
    SharedText originalText {};
    SharedText proposedText {};
    std::string rationale {};
    Instant createdAt {};
    SuggestionStatus status = SuggestionStatus::pending;

    // Pending, and written against a text other than the block's current one.
    bool isStale(const SharedText& currentBlockText) const;

    friend bool operator==(const Suggestion& a, const Suggestion& b);
};

namespace fieldtable {

template<> struct Fields<Suggestion> {
    static constexpr auto list = std::tuple {
        field("author", &Suggestion::author),
        field("createdAt", &Suggestion::createdAt),
        field("id", &Suggestion::id).required(),
        field("originalText", &Suggestion::originalText),
        field("proposedText", &Suggestion::proposedText),
        field("rationale", &Suggestion::rationale),
        field("status", &Suggestion::status),
    };
};

} // namespace fieldtable

} // namespace vellory
