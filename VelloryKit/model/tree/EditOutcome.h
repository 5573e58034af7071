#pragma once

namespace vellory {

// How an edit of the section tree went. The tree edits never fail on their own: a refusal is an
// outcome, which the store words as its own error.
enum class EditOutcome {
    done,
    // The path leads nowhere in this tree, or the block holds no item with the identifier.
    notFound,
    // The suggestion was written against text that has since changed.
    stale,
    // The suggestion was accepted or rejected already.
    notPending,
    // A section cannot go under itself or one of its descendants.
    intoItself,
    // The move would nest sections deeper than a project file may hold.
    tooDeep,
};

} // namespace vellory
