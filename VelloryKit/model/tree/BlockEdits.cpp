/*
 * Edits the blocks inside a list of sections: their text, kind, picture, comments and suggestions,
 * and their place through splitting, joining, inserting and moving. Changes within one block run
 * through editBlockAt, while changes to a section's list of blocks get the section from
 * editHoldingSection or editSectionAt. A path that leads nowhere is reported as notFound or an
 * empty optional. The lists are shared between copies until they change, so the code looks things
 * up through const views first and asks for mutable access only once an edit is certain.
 */
#include "model/tree/BlockEdits.h"

#include "platform/text/TextCut.h"
#include "model/records/IndexByID.h"
#include "model/tree/SectionWalker.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <utility>

namespace vellory {

namespace {

// The count itself is a valid result, meaning the position after the last block: with 3 blocks, -2
// becomes 0 and 9 becomes 3.
std::size_t clampedIndex(std::int64_t index, std::size_t count)
{
    return static_cast<std::size_t>(std::clamp<std::int64_t>(index, 0, static_cast<std::int64_t>(count)));
}

// Runs an edit of the section that holds the block at the path, with the block's index.
template<class Edit> auto editHoldingSection(CowList<Section>& sections, const BlockPath& path, Edit edit)
{
    using Result = std::invoke_result_t<Edit&, Section&, std::size_t>;
    // The path is checked before the edit runs, so an edit may use its index without testing it
    // again.
    if (!blockAtPathIfAny(sections, path))
        return std::optional<Result> {};
    return std::optional<Result>(edit(sectionAtPath(sections, path.section), path.index));
}

} // namespace

// The kind is applied first and the text is judged against the new kind. A scene break holds no
// text: becoming one clears it, and text given along with that kind is ignored, while a scene
// break turned into another kind can take its text in the same call.
void applyBlockEdit(Block& block, std::optional<BlockKind> kind, std::optional<std::string> text)
{
    if (kind) {
        block.kind = *kind;
        if (*kind == BlockKind::sceneBreak)
            block.text = SharedText();
    }
    if (text && block.kind != BlockKind::sceneBreak && block.text.str() != *text)
        block.text = std::move(*text);
}

// The change gets the whole block and the index, not just the comment, so it can remove the
// comment as well as alter it. The answer done means that the change ran, not that anything
// differs.
EditOutcome commentEdit(Block& block, std::string_view commentID, const CommentChange& change)
{
    const auto index = indexByID(std::as_const(block).comments, commentID);
    if (!index)
        return EditOutcome::notFound;
    change(block, *index);
    return EditOutcome::done;
}

EditOutcome rejectSuggestionEdit(Block& block, std::string_view suggestionID)
{
    const auto index = indexByID(std::as_const(block).suggestions, suggestionID);
    if (!index)
        return EditOutcome::notFound;
    // Only a pending suggestion can be decided, so rejecting one twice answers notPending the
    // second time. The suggestion stays in the list with its new status.
    if (std::as_const(block).suggestions[*index].status != SuggestionStatus::pending)
        return EditOutcome::notPending;
    block.suggestions[*index].status = SuggestionStatus::rejected;
    return EditOutcome::done;
}

// The status is tested before the text, so force overrides only staleness, that is, a block whose
// text has moved on since the suggestion was made; it never reopens a suggestion already accepted
// or rejected.
EditOutcome acceptSuggestionEdit(Block& block, std::string_view suggestionID, bool force)
{
    const auto index = indexByID(std::as_const(block).suggestions, suggestionID);
    if (!index)
        return EditOutcome::notFound;
    const auto& suggestion = std::as_const(block).suggestions[*index];
    if (suggestion.status != SuggestionStatus::pending)
        return EditOutcome::notPending;
    if (!force && !(block.text == suggestion.originalText))
        return EditOutcome::stale;
    // The text is taken before the status is written, because mutable access to the list may give
    // this block its own copy, and the reference above would then no longer read this block's
    // entry.
    block.text = suggestion.proposedText;
    block.suggestions[*index].status = SuggestionStatus::accepted;
    return EditOutcome::done;
}

EditOutcome setBlockTextAt(CowList<Section>& sections, const BlockPath& path, SharedText text)
{
    const auto* block = blockAtPathIfAny(sections, path);
    if (!block)
        return EditOutcome::notFound;
    // Setting the same text counts as done without starting an edit, so nothing shared is copied
    // for it.
    if (block->text == text)
        return EditOutcome::done;
    return editBlockAt(sections, path, [&](Block& b) { b.text = std::move(text); });
}

// An absent kind or text leaves that part of the block as it is.
EditOutcome updateBlockAt(CowList<Section>& sections, const BlockPath& path, std::optional<BlockKind> kind,
    std::optional<std::string> text)
{
    return editBlockAt(sections, path, [&](Block& block) { applyBlockEdit(block, kind, std::move(text)); });
}

EditOutcome setBlockPictureFileAt(CowList<Section>& sections, const BlockPath& path, std::string file)
{
    return editBlockAt(sections, path, [&](Block& block) { block.image = std::move(file); });
}

EditOutcome removeBlockPictureAt(CowList<Section>& sections, const BlockPath& path)
{
    return editBlockAt(sections, path, [](Block& block) { block.image.reset(); });
}

// An empty shape clears the one that was set; the picture file is a separate field and is not
// touched.
EditOutcome setBlockShapeAt(
    CowList<Section>& sections, const BlockPath& path, std::optional<PictureShape> shape)
{
    return editBlockAt(sections, path, [&](Block& block) { block.shape = shape; });
}

EditOutcome appendCommentAt(CowList<Section>& sections, const BlockPath& path, Comment comment)
{
    return editBlockAt(sections, path, [&](Block& block) { block.comments.push_back(std::move(comment)); });
}

EditOutcome appendSuggestionAt(CowList<Section>& sections, const BlockPath& path, Suggestion suggestion)
{
    return editBlockAt(
        sections, path, [&](Block& block) { block.suggestions.push_back(std::move(suggestion)); });
}

// The lambda returns commentEdit's own outcome, so notFound can stand for a missing comment as
// well as a missing block.
EditOutcome changeCommentAt(CowList<Section>& sections, const BlockPath& path, std::string_view commentID,
    const CommentChange& change)
{
    return editBlockAt(sections, path, [&](Block& block) { return commentEdit(block, commentID, change); });
}

EditOutcome acceptSuggestionAt(
    CowList<Section>& sections, const BlockPath& path, std::string_view suggestionID, bool force)
{
    return editBlockAt(
        sections, path, [&](Block& block) { return acceptSuggestionEdit(block, suggestionID, force); });
}

EditOutcome rejectSuggestionAt(
    CowList<Section>& sections, const BlockPath& path, std::string_view suggestionID)
{
    return editBlockAt(
        sections, path, [&](Block& block) { return rejectSuggestionEdit(block, suggestionID); });
}

std::optional<Block> removeBlockAt(CowList<Section>& sections, const BlockPath& path)
{
    return editHoldingSection(sections, path, [](Section& section, std::size_t index) {
        // The block is moved out before its slot is erased, and the caller receives it whole,
        // comments and suggestions included; moveBlockAt relies on this to put the same block back
        // elsewhere.
        auto removed = std::move(section.blocks[index]);
        section.blocks.erase(index);
        return removed;
    });
}

// The original block keeps its place, comments and suggestions along with the text before the cut;
// the text after it goes into a new block that follows directly, of the same kind unless another
// is given. The answer is a copy of that new block.
std::optional<Block> splitBlockAt(
    CowList<Section>& sections, const BlockPath& path, std::int64_t offset, std::optional<BlockKind> kind)
{
    return editHoldingSection(sections, path, [&](Section& section, std::size_t index) {
        const auto& block = std::as_const(section).blocks[index];
        auto cut = cutText(block.text.str(), offset);
        // The new block is made while the const reference is still current; the mutable access on
        // the next line may replace the storage it refers to.
        auto made = Block::make(kind.value_or(block.kind), std::move(cut.tail));
        section.blocks[index].text = std::move(cut.head);
        section.blocks.insert(index + 1, made);
        return made;
    });
}

EditOutcome placeIllustrationAt(
    CowList<Section>& sections, const BlockPath& path, const BlockPlacement& placement, Block illustration)
{
    const auto placed = editHoldingSection(sections, path, [&](Section& section, std::size_t index) {
        switch (placement.kind) {
        case BlockPlacement::Kind::end:
            return true;
        case BlockPlacement::Kind::before:
            section.blocks.insert(index, std::move(illustration));
            return true;
        case BlockPlacement::Kind::after:
            section.blocks.insert(index + 1, std::move(illustration));
            return true;
        case BlockPlacement::Kind::inside:
            break;
        }
        const auto cut = cutText(std::as_const(section).blocks[index].text.str(), placement.offset);
        // Whitespace next to the cut is dropped: cutting "Rain fell. Then sun." after the full
        // stop leaves "Rain fell." and "Then sun." A half with nothing but whitespace counts as
        // empty, so the illustration goes beside the block instead of splitting off an empty one.
        auto head = std::string(trimTrailingWhitespace(cut.head));
        auto tail = std::string(trimLeadingWhitespace(cut.tail));
        auto& blocks = section.blocks.mutableItems();
        // This reference and the iterator below hold only until the first insert into the vector,
        // so each branch finishes with the target before inserting.
        auto& target = blocks[index];
        const auto at = blocks.begin() + static_cast<std::ptrdiff_t>(index);
        if (head.empty()) {
            target.text = std::move(tail);
            blocks.insert(at, std::move(illustration));
        } else if (tail.empty()) {
            target.text = std::move(head);
            blocks.insert(at + 1, std::move(illustration));
        } else {
            // The comments and suggestions stay with the first half; the second half is a new
            // block of the same kind.
            auto rest = Block::make(target.kind, std::move(tail));
            target.text = std::move(head);
            const auto afterTarget = blocks.insert(at + 1, std::move(illustration));
            // Continues from the iterator the first insert returned, since the old one may be
            // invalid by now. The order becomes first half, illustration, second half.
            blocks.insert(afterTarget + 1, std::move(rest));
        }
        return true;
    });
    return placed ? EditOutcome::done : EditOutcome::notFound;
}

std::optional<JoinPoint> joinWithPreviousAt(CowList<Section>& sections, const BlockPath& path)
{
    // The first block of a section has nothing before it to join, and joining never reaches into
    // another section.
    if (path.index < 1)
        return std::nullopt;
    return editHoldingSection(sections, path, [](Section& section, std::size_t index) {
        // A copy, because the block is still read after the list around it has been opened for
        // writing.
        const auto block = std::as_const(section).blocks[index];
        auto& previous = section.blocks[index - 1];
        // Measured before the texts are joined, so it marks the seam: "abc" joined with "de" gives
        // 3. Lengths are in UTF-16 units, so a character outside the basic plane counts as 2.
        const JoinPoint point {previous.id, text::utf16Length(previous.text.str())};
        previous.text = std::string(previous.text.str()).append(block.text.str());
        for (const auto& comment : block.comments)
            previous.comments.push_back(comment);
        // A suggestion carried over keeps its original text, so accepting it later compares that
        // with the whole joined text and answers stale when they differ.
        for (const auto& suggestion : block.suggestions)
            previous.suggestions.push_back(suggestion);
        section.blocks.erase(index);
        return point;
    });
}

EditOutcome appendBlockAt(CowList<Section>& sections, const SectionPath& path, Block block)
{
    return editSectionAt(
        sections, path, [&](Section& section) { section.blocks.push_back(std::move(block)); });
}

EditOutcome insertBlocksAt(CowList<Section>& sections, const SectionPath& path,
    std::optional<std::int64_t> index, std::vector<Block> blocks)
{
    return editSectionAt(sections, path, [&](Section& section) {
        if (blocks.empty())
            return;
        auto& list = section.blocks.mutableItems();
        // Without an index the blocks go to the end; an index out of range is clamped, not
        // refused.
        const auto at = index ? clampedIndex(*index, list.size()) : list.size();
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(blocks.begin()),
            std::make_move_iterator(blocks.end()));
    });
}

EditOutcome moveBlockAt(CowList<Section>& sections, const BlockPath& from, const SectionPath& to,
    std::optional<std::int64_t> index)
{
    // Both ends are checked before the block is taken out, so a missing destination cannot lose
    // it.
    if (!blockAtPathIfAny(sections, from) || !sectionAtPathIfAny(sections, to))
        return EditOutcome::notFound;
    // Taking a block out of a section leaves the paths of every section as they were.
    if (from.section == to && index && static_cast<std::int64_t>(from.index) < *index)
        --*index;
    // The index was given for the list before removal, hence the step back above: moving B to
    // index 3 in A B C D takes B out, inserts at 2 and gives A C B D.
    auto block = removeBlockAt(sections, from);
    return editSectionAt(sections, to, [&](Section& section) {
        // Counted after the removal, so that clamping fits the list as it is now.
        const auto count = section.blocks.size();
        section.blocks.insert(index ? clampedIndex(*index, count) : count, std::move(*block));
    });
}

} // namespace vellory
