/*
 * Adds, changes and settles comments and suggestions on blocks, each as a named edit of the
 * project that holds them. An operation first looks up its target in the store, which gives a
 * project ID, a path and a scope for the change notice, then passes ProjectEdit::run a callback
 * that applies the change along that path. The path is found before the edit runs, so it must
 * still fit the tree the callback receives. Where a tree function can fail to find or settle its
 * item, requireDone gets the outcome with a description for the error.
 */
#include "store/ReviewOperations.h"

#include "model/records/IDGen.h"
#include "model/tree/BlockEdits.h"
#include "model/tree/ProjectTree.h"
#include "platform/text/Text.h"
#include "store/LibraryStore.h"
#include "store/ReviewAuthor.h"
#include "store/StoreError.h"
#include "store/internal/StoreLookups.h"

#include <chrono>
#include <utility>

namespace vellory {

namespace {

// The block that holds the comment or suggestion; its row is what a view redraws. An ID that no
// block holds leaves the scope empty, and the edit refuses before any notice.
BlockTarget holdingBlock(const LibraryStore& store, std::string_view itemID)
{
    auto target = blockTarget(store, itemID);
    if (!target.path)
        target.scope = {};
    return target;
}

// Runs one comment's change as an edit. The path check sits inside the callback, so an unknown ID
// is reported from within the edit. changeCommentAt hands the block and the comment's index in it
// to change.
void changeComment(
    LibraryStore& store, std::string_view commentID, std::string actionName, const CommentChange& change)
{
    const auto target = holdingBlock(store, commentID);
    const auto missing = "comment " + std::string(commentID);
    ProjectEdit::run(
        store, target.projectID, std::move(actionName),
        [&](Project& project) {
            if (!target.path)
                throw StoreError::notFound(missing);
            requireDone(changeCommentAt(project.sections, *target.path, commentID, change), missing);
        },
        target.scope);
}

// The shared course of accept and reject: settle gets the sections being edited and the path of
// the block. Since settling can end stale, requireDone also gets the bare suggestion ID, which
// changeComment does not pass.
void settleSuggestion(LibraryStore& store, std::string_view suggestionID, std::string actionName,
    const std::function<EditOutcome(CowList<Section>&, const BlockPath&)>& settle)
{
    const auto target = holdingBlock(store, suggestionID);
    const auto missing = "suggestion " + std::string(suggestionID);
    ProjectEdit::run(
        store, target.projectID, std::move(actionName),
        [&](Project& project) {
            if (!target.path)
                throw StoreError::notFound(missing);
            requireDone(settle(project.sections, *target.path), missing, suggestionID);
        },
        target.scope);
}

} // namespace

Suggestion ReviewOperations::addSuggestion(std::string_view blockID, std::string_view author,
    std::string proposedText, std::string rationale, std::optional<std::string> originalText)
{
    const auto target = blockTarget(store_, blockID);
    const auto& block
        = *blockAtPathIfAny(currentProject(store_, target.projectID).sections, requirePath(target, blockID));
    // Refused before the edit starts, so a block kind without text leaves the project as it was.
    if (!holdsText(block.kind)) {
        throw StoreError::invalidArgument(
            "A " + text::asciiLowercased(label(block.kind)) + " block has no text to change.");
    }
    Suggestion suggestion;
    suggestion.id = IDGen::make("sug");
    suggestion.author = reviewAuthor(author);
    // Made from the block's own text, the original shares its storage.
    suggestion.originalText = originalText ? SharedText(std::move(*originalText)) : block.text;
    suggestion.proposedText = SharedText(std::move(proposedText));
    suggestion.rationale = std::move(rationale);
    suggestion.createdAt = std::chrono::system_clock::now();
    suggestion.status = SuggestionStatus::pending;
    // The record is complete before the edit, so the caller gets the same ID and time that are
    // stored. The path dereferenced in the callback has already gone through requirePath above.
    ProjectEdit::run(
        store_, target.projectID, "Add Suggestion",
        [&](Project& project) { appendSuggestionAt(project.sections, *target.path, suggestion); },
        target.scope);
    return suggestion;
}

Comment ReviewOperations::addComment(std::string_view blockID, std::string_view author, std::string_view text)
{
    // Trimmed before the test, so a comment of spaces and line breaks counts as empty and is
    // refused.
    const auto trimmed = text::trimWhitespaceAndNewlines(text);
    if (trimmed.empty())
        throw StoreError::invalidArgument("A comment needs text.");
    Comment comment;
    comment.id = IDGen::make("cmt");
    comment.author = reviewAuthor(author);
    comment.text = std::string(trimmed);
    comment.createdAt = std::chrono::system_clock::now();
    comment.resolved = false;
    const auto target = blockTarget(store_, blockID);
    ProjectEdit::run(
        store_, target.projectID, "Add Comment",
        [&](Project& project) {
            requireDone(appendCommentAt(project.sections, requirePath(target, blockID), comment),
                "block " + std::string(blockID));
        },
        target.scope);
    return comment;
}

void ReviewOperations::setCommentResolved(std::string_view commentID, bool resolved)
{
    changeComment(store_, commentID, resolved ? "Resolve Comment" : "Reopen Comment",
        [resolved](Block& block, std::size_t index) {
            // Compared through const access, and written only on a difference: resolving a comment
            // that is already resolved does not ask for the list for writing.
            if (std::as_const(block).comments[index].resolved != resolved)
                block.comments[index].resolved = resolved;
        });
}

void ReviewOperations::deleteComment(std::string_view commentID)
{
    changeComment(store_, commentID, "Delete Comment",
        [](Block& block, std::size_t index) { block.comments.erase(index); });
}

void ReviewOperations::accept(std::string_view suggestionID, bool force)
{
    settleSuggestion(
        store_, suggestionID, "Accept Suggestion", [&](CowList<Section>& sections, const BlockPath& path) {
            return acceptSuggestionAt(sections, path, suggestionID, force);
        });
}

void ReviewOperations::reject(std::string_view suggestionID)
{
    settleSuggestion(
        store_, suggestionID, "Reject Suggestion", [&](CowList<Section>& sections, const BlockPath& path) {
            return rejectSuggestionAt(sections, path, suggestionID);
        });
}

// Gathers the sections first, then accepts against the project being edited, all within one edit.
// Suggestions are read from the copies, so accepting one cannot disturb the list being walked,
// while paths and block indexes address the edited tree and rely on block positions staying put.
// If two pending suggestions start from the same text and the first changes it, the second comes
// back stale: accepted 1, skipped 1.
AcceptAllResult ReviewOperations::acceptAll(std::string_view sectionID, bool includeSubsections)
{
    const auto target = sectionTarget(store_, sectionID);
    // Blocks of the subsections are rows of their own, which one section cannot name.
    auto changed = includeSubsections ? ChangeScope {} : sectionScope(sectionID);
    return ProjectEdit::run(
        store_, target.projectID, "Accept All Suggestions",
        [&](Project& project) {
            const auto& top = requirePath(target, sectionID);
            // The sections in reading order, each as it stood before the run: the suggestions pending then.
            std::vector<std::pair<SectionPath, Section>> sections;
            // A lambda cannot name itself, so it receives itself as self. A section is added
            // before its children, whose paths append their index: from {2}, two childless
            // children give {2}, {2, 0}, {2, 1}.
            const auto visit = [&](auto& self, const SectionPath& path, const Section& section) -> void {
                sections.emplace_back(path, section);
                if (!includeSubsections)
                    return;
                for (std::size_t i = 0; i < section.children.size(); ++i) {
                    auto child = path;
                    child.push_back(i);
                    self(self, child, section.children[i]);
                }
            };
            visit(visit, top, sectionAtPath(std::as_const(project).sections, top));
            AcceptAllResult result;
            for (const auto& [path, section] : sections) {
                for (std::size_t index = 0; index < section.blocks.size(); ++index) {
                    for (const auto& suggestion : section.blocks[index].pendingSuggestions()) {
                        const auto outcome = acceptSuggestionAt(
                            project.sections, BlockPath {path, index}, suggestion.id, false);
                        // A stale suggestion is counted and passed over, so it does not stop the
                        // run; other outcomes go through requireDone before accepted goes up.
                        if (outcome == EditOutcome::stale) {
                            ++result.skipped;
                            continue;
                        }
                        requireDone(outcome, "suggestion " + suggestion.id, suggestion.id);
                        ++result.accepted;
                    }
                }
            }
            return result;
        },
        std::move(changed));
}

} // namespace vellory
