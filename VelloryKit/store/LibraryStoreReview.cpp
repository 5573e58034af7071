/*
 * Handles the comments and suggestions that live inside blocks: adding them, resolving or deleting
 * comments, and accepting or rejecting suggestions. Given the ID of an existing item, the code
 * finds the owning project, then the block that holds the item, and edits that block within
 * mutate. That block is looked up twice, once in the current project for the change scope and once
 * in the lambda's project, where a missing item throws. Accepting a whole section's suggestions
 * reads from a flattened outline while it changes the live tree.
 */
#include "model/BlockEdits.h"
#include "model/IDGen.h"
#include "model/ProjectTree.h"
#include "model/SectionWalker.h"
#include "model/StoreReviewEdits.h"
#include "platform/Text.h"
#include "store/LibraryStore.h"
#include "store/ReviewAuthor.h"
#include "store/StoreError.h"
#include "store/internal/StoreLookups.h"

#include <chrono>
#include <utility>

namespace vellory {

namespace {

// Gives the block's ID or throws notFound naming the suggestion. Accept and reject call it inside
// their lambdas and can then ignore the result of modifyBlock, because the block was just found in
// the same project.
std::string blockHolding(const Project& project, std::string_view suggestionID)
{
    auto blockID = blockIDForSuggestion(project, suggestionID);
    if (!blockID)
        throw StoreError::notFound("suggestion " + std::string(suggestionID));
    return std::move(*blockID);
}

// Finds the block first, then lets change act on it. The callback gets the block and the comment's
// index in block.comments, so it does not search by ID itself.
void changeComment(Project& project, std::string_view commentID, const CommentChange& change)
{
    const auto blockID = blockIDForComment(project, commentID);
    if (!blockID)
        throw StoreError::notFound("comment " + std::string(commentID));
    updateComment(project, *blockID, commentID, change);
}

// The row of the block that holds the comment or suggestion; empty when none does, and then the
// edit refuses before any notice.
ChangeScope reviewItemScope(const Project& project, const std::optional<std::string>& blockID)
{
    return blockID ? blockScope(project, *blockID) : ChangeScope {};
}

} // namespace

bool LibraryStore::appendSuggestionEdit(Project& project, std::string_view blockID, Suggestion suggestion)
{
    suggestion.author = reviewAuthor(suggestion.author);
    return !modifyBlock(
        project, blockID, [&](Block& block) { block.suggestions.push_back(std::move(suggestion)); });
}

// Works on the Project it is handed, without mutate. The author goes through reviewAuthor here as
// well as in addComment, so a comment built elsewhere is treated the same way.
void LibraryStore::appendCommentEdit(Project& project, std::string_view blockID, Comment comment)
{
    comment.author = reviewAuthor(comment.author);
    if (!modifyBlock(project, blockID, [&](Block& block) { block.comments.push_back(std::move(comment)); }))
        throw StoreError::notFound("block " + std::string(blockID));
}

Suggestion LibraryStore::addSuggestion(std::string_view blockID, std::string_view author,
    std::string proposedText, std::string rationale, std::optional<std::string> originalText)
{
    const auto projectID = owningProjectID(*this, blockID);
    const auto block = findBlock(currentProject(*this, projectID), blockID);
    if (!block)
        throw StoreError::notFound("block " + std::string(blockID));
    // Refused before a suggestion is built or an edit begins, because a proposal replaces text and
    // this kind of block has none.
    if (!holdsText(block->kind)) {
        throw StoreError::invalidArgument(
            "A " + text::asciiLowercased(label(block->kind)) + " block has no text to change.");
    }
    Suggestion suggestion;
    // The suggestion is completed before mutate runs, so the value returned carries the same ID
    // and creation time as the one handed to the edit.
    suggestion.id = IDGen::make("sug");
    suggestion.author = reviewAuthor(author);
    // Made from the block's own text, the original shares its storage.
    suggestion.originalText = originalText ? SharedText(std::move(*originalText)) : block->text;
    suggestion.proposedText = SharedText(std::move(proposedText));
    suggestion.rationale = std::move(rationale);
    suggestion.createdAt = std::chrono::system_clock::now();
    suggestion.status = SuggestionStatus::pending;
    mutate(
        projectID, "Add Suggestion",
        [&](Project& project) { appendSuggestionEdit(project, blockID, suggestion); },
        blockScope(currentProject(*this, projectID), blockID));
    return suggestion;
}

Comment LibraryStore::addComment(std::string_view blockID, std::string_view author, std::string_view text)
{
    // Text is trimmed before the test, so a comment of nothing but spaces and line breaks is
    // refused, and " ok " is stored as "ok". This happens before the project is looked up, so
    // empty text is reported first even for an unknown block.
    const auto trimmed = text::trimWhitespaceAndNewlines(text);
    if (trimmed.empty())
        throw StoreError::invalidArgument("A comment needs text.");
    Comment comment;
    comment.id = IDGen::make("cmt");
    comment.author = reviewAuthor(author);
    comment.text = std::string(trimmed);
    comment.createdAt = std::chrono::system_clock::now();
    comment.resolved = false;
    const auto projectID = owningProjectID(*this, blockID);
    mutate(
        projectID, "Add Comment", [&](Project& project) { appendCommentEdit(project, blockID, comment); },
        blockScope(currentProject(*this, projectID), blockID));
    return comment;
}

void LibraryStore::setCommentResolved(std::string_view commentID, bool resolved)
{
    const auto projectID = owningProjectID(*this, commentID);
    // Read only to work out the scope, an argument that is complete before mutate starts to change
    // anything.
    const auto& current = currentProject(*this, projectID);
    mutate(
        projectID, resolved ? "Resolve Comment" : "Reopen Comment",
        [&](Project& project) {
            changeComment(project, commentID, [resolved](Block& block, std::size_t index) {
                // Reading through as_const picks the const access to the list. The writable
                // access, which may have to detach shared data, is used only when the flag really
                // changes.
                if (std::as_const(block).comments[index].resolved != resolved)
                    block.comments[index].resolved = resolved;
            });
        },
        reviewItemScope(current, blockIDForComment(current, commentID)));
}

void LibraryStore::deleteComment(std::string_view commentID)
{
    const auto projectID = owningProjectID(*this, commentID);
    const auto& current = currentProject(*this, projectID);
    mutate(
        projectID, "Delete Comment",
        [&](Project& project) {
            // The index was found in this same block just before the callback, so it still fits
            // when the comment is erased.
            changeComment(
                project, commentID, [](Block& block, std::size_t index) { block.comments.erase(index); });
        },
        reviewItemScope(current, blockIDForComment(current, commentID)));
}

// The caller decides about force for a single suggestion, and a stale one surfaces as an error.
// acceptAllSuggestions passes false instead and counts the stale ones.
void LibraryStore::acceptSuggestion(std::string_view suggestionID, bool force)
{
    const auto projectID = owningProjectID(*this, suggestionID);
    const auto& current = currentProject(*this, projectID);
    mutate(
        projectID, "Accept Suggestion",
        [&](Project& project) {
            const auto blockID = blockHolding(project, suggestionID);
            modifyBlock(
                project, blockID, [&](Block& block) { acceptSuggestionEdit(block, suggestionID, force); });
        },
        reviewItemScope(current, blockIDForSuggestion(current, suggestionID)));
}

// Follows the same path as accepting, but has no force option to pass on.
void LibraryStore::rejectSuggestion(std::string_view suggestionID)
{
    const auto projectID = owningProjectID(*this, suggestionID);
    const auto& current = currentProject(*this, projectID);
    mutate(
        projectID, "Reject Suggestion",
        [&](Project& project) {
            const auto blockID = blockHolding(project, suggestionID);
            modifyBlock(project, blockID, [&](Block& block) { rejectSuggestionEdit(block, suggestionID); });
        },
        reviewItemScope(current, blockIDForSuggestion(current, suggestionID)));
}

// Accepts what is pending in one section, on request with its subsections, and reports how many
// were accepted and how many skipped as stale.
LibraryStore::AcceptAllResult LibraryStore::acceptAllSuggestions(
    std::string_view sectionID, bool includeSubsections)
{
    const auto projectID = owningProjectID(*this, sectionID);
    // Blocks of the subsections are rows of their own, which one section cannot name.
    auto changed = includeSubsections ? ChangeScope {} : sectionScope(sectionID);
    return mutate(
        projectID, "Accept All Suggestions",
        [&](Project& project) {
            const auto scope = findSectionInTree(project.sections, sectionID);
            if (!scope)
                throw StoreError::notFound("section " + std::string(sectionID));
            // The whole project is flattened, and the loop then picks the rows it wants. The
            // outline must be taken before the first suggestion is accepted.
            std::vector<FlatSection> outline;
            flattenSections(project.sections, 0, std::nullopt, outline);
            AcceptAllResult result;
            for (const auto& row : outline) {
                const auto& section = row.section;
                // The named section passes in either case; a row from deeper down passes only if
                // subsections were asked for and it lies inside the named section.
                if (section.id != sectionID && !(includeSubsections && containsSection(*scope, section.id)))
                    continue;
                // The outline row holds the section as it stood before the run: the suggestions pending then.
                for (std::size_t index = 0; index < section.blocks.size(); ++index) {
                    // Counted in the outline's section but used on the live tree, so it holds only
                    // as long as accepting leaves the number and order of blocks alone.
                    const BlockPosition position {section.id, static_cast<std::int64_t>(index)};
                    for (const auto& suggestion : section.blocks[index].pendingSuggestions()) {
                        // Caught for each suggestion, so one stale entry does not end the run. If
                        // a block has two pending suggestions and accepting the first makes the
                        // second stale, the result is 1 accepted and 1 skipped.
                        try {
                            acceptSuggestionInTree(project.sections, position, suggestion.id, false);
                            ++result.accepted;
                        } catch (const StoreError& error) {
                            // Only staleness is an expected outcome here. Any other StoreError
                            // leaves the lambda, and the caller gets the error instead of counts.
                            if (error.kind() != StoreError::Kind::staleSuggestion)
                                throw;
                            ++result.skipped;
                        }
                    }
                }
            }
            return result;
        },
        std::move(changed));
}

} // namespace vellory
