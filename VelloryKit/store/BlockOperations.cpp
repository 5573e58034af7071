/*
 * Carries out the edits on a section's blocks, mostly as named project edits. A method looks up
 * the block or section to learn its project and path, then gives ProjectEdit::run a step name, a
 * lambda that changes the section tree, and the scope to redraw. Checks that can refuse a picture
 * or a deletion come before files are written. Typing takes another way, through the store's text
 * fields.
 */
#include "store/BlockOperations.h"

#include "model/tree/BlockEdits.h"
#include "pictures/ImageSupport.h"
#include "platform/text/Text.h"
#include "store/LibraryStore.h"
#include "store/StoreError.h"
#include "store/TextFields.h"
#include "store/internal/StoreLookups.h"

#include <utility>

namespace vellory {

namespace {

// For a change to several blocks of the section that holds the block (a split, a join, a new
// block beside it): the view redraws that section. Empty when the block is not in the project.
ChangeScope holdingSectionScope(const BlockTarget& target)
{
    return target.path ? sectionScope(*target.scope.sectionID) : ChangeScope {};
}

} // namespace

std::vector<Block> BlockOperations::insert(
    std::vector<Block> blocks, std::string_view sectionID, std::optional<std::int64_t> index)
{
    const auto target = sectionTarget(store_, sectionID);
    ProjectEdit::run(
        store_, target.projectID, blocks.size() == 1 ? "New Block" : "New Blocks",
        [&](Project& project) {
            // The blocks are passed without a move, because the caller gets the same list back
            // after the edit.
            requireDone(insertBlocksAt(project.sections, requirePath(target, sectionID), index, blocks),
                "section " + std::string(sectionID));
        },
        sectionScope(sectionID));
    return blocks;
}

std::vector<Block> BlockOperations::insertAfter(std::vector<Block> blocks, std::string_view blockID)
{
    const auto target = blockTarget(store_, blockID);
    const auto& path = requirePath(target, blockID);
    // The path's index counts from zero in its section, so the place after a block at index 2 is
    // 3. The path is required first because the section ID is dereferenced here.
    return insert(std::move(blocks), *target.scope.sectionID, static_cast<std::int64_t>(path.index) + 1);
}

void BlockOperations::update(
    std::string_view blockID, std::optional<std::string> text, std::optional<BlockKind> kind, bool undoable)
{
    // Left empty, the name tells the edit to record no undo step.
    std::optional<std::string> actionName;
    if (undoable)
        actionName = kind && !text ? "Change Block Kind" : "Edit Block";
    const auto target = blockTarget(store_, blockID);
    ProjectEdit::run(
        store_, target.projectID, std::move(actionName),
        [&](Project& project) {
            // The text is moved out of the capture, so this lambda is good for a single run.
            requireDone(updateBlockAt(project.sections, requirePath(target, blockID), kind, std::move(text)),
                missingBlock(blockID));
        },
        target.scope);
}

std::optional<SharedText> BlockOperations::setText(std::string_view blockID, SharedText text)
{
    // The field's name and the block's ID together form the key under which the text fields handle
    // the typing.
    return store_.textFields().set({TypedField::Name::blockText, std::string(blockID)}, std::move(text));
}

Block BlockOperations::split(std::string_view blockID, std::int64_t offset, std::optional<BlockKind> kind)
{
    const auto target = blockTarget(store_, blockID);
    // What the lambda returns comes back through run; that is how the new block reaches the
    // caller.
    return ProjectEdit::run(
        store_, target.projectID, "New Paragraph",
        [&](Project& project) {
            auto made = splitBlockAt(project.sections, requirePath(target, blockID), offset, kind);
            return std::move(*made);
        },
        holdingSectionScope(target));
}

void BlockOperations::move(std::string_view blockID, const std::optional<std::string>& targetSectionID,
    std::optional<std::int64_t> index)
{
    const auto target = blockTarget(store_, blockID);
    // A move between two sections changes two rows that no one section holds: the project is redrawn.
    auto scope = holdingSectionScope(target);
    // With no target section, or with the block's own, the move only reorders one section and the
    // narrower scope stays.
    if (targetSectionID && targetSectionID != scope.sectionID)
        scope = {};
    ProjectEdit::run(
        store_, target.projectID, "Move Block",
        [&](Project& project) {
            const auto& from = requirePath(target, blockID);
            // The target section is looked up in the project being edited, so its path fits the
            // tree that moveBlockAt changes. Without a target the block stays in its section and
            // only the index matters.
            const auto to = targetSectionID
                ? requireSectionPath(project, *targetSectionID, "section " + *targetSectionID)
                : from.section;
            requireDone(moveBlockAt(project.sections, from, to, index), missingBlock(blockID));
        },
        std::move(scope));
}

void BlockOperations::remove(std::string_view blockID, bool backup)
{
    const auto target = blockTarget(store_, blockID);
    if (backup) {
        // The path is required before the backup, so that a block that is not in the project does
        // not cause one to be written. The edit below asks for it again, as it also runs without a
        // backup.
        requirePath(target, blockID);
        // A deletion that will be refused writes no backup: pruning would take an older one.
        ProjectEdit::check(store_, target.projectID);
        store_.backUpProject(target.projectID);
    }
    ProjectEdit::run(
        store_, target.projectID, "Delete Block",
        [&](Project& project) { removeBlockAt(project.sections, requirePath(target, blockID)); },
        target.scope);
}

Block BlockOperations::insertIllustration(std::string_view brief,
    std::optional<std::span<const std::uint8_t>> pictureBytes, std::optional<PictureShape> shape,
    const BlockPlacement& placement)
{
    // The placement's ID names a section when the place is the end, and a block otherwise. Just
    // one of the two lookups below is therefore made, and later code must test atEnd before it
    // reads either.
    const bool atEnd = placement.kind == BlockPlacement::Kind::end;
    const auto section = atEnd ? std::optional(sectionTarget(store_, placement.id)) : std::nullopt;
    const auto block = atEnd ? std::nullopt : std::optional(blockTarget(store_, placement.id));
    // A reference into whichever target was filled; both live until the method returns.
    const auto& projectID = atEnd ? section->projectID : block->projectID;
    // Only a placement inside a block divides it, and these two kinds cannot be divided. The test
    // stands before the import, so a refusal here stores no picture.
    if (placement.kind == BlockPlacement::Kind::inside && block->path) {
        const auto kind = blockAtPathIfAny(currentProject(store_, projectID).sections, *block->path)->kind;
        if (kind == BlockKind::sceneBreak || kind == BlockKind::illustration) {
            throw StoreError::invalidArgument("A " + std::string(rawValue(kind))
                + " block cannot be split around a picture; put it before or after the block.");
        }
    }
    std::optional<std::string> image;
    if (pictureBytes) {
        if (!store_.storage())
            throw StoreError::invalidArgument("Pictures need a library folder; this library is in memory.");
        // The file extension comes from inspecting the bytes, so the caller does not supply one.
        const auto info = ImageSupport::inspect(*pictureBytes);
        if (!info) {
            throw StoreError::invalidArgument(
                "That is not a picture the library can store (PNG, JPEG, GIF, HEIC, WebP or TIFF).");
        }
        // The same bytes seen as characters, without a copy, for importImage.
        const std::string_view bytes(
            reinterpret_cast<const char*>(pictureBytes->data()), pictureBytes->size());
        // Imported before the edit, so the block enters the project already naming its stored
        // picture. Without bytes the image stays empty and the illustration has its brief alone.
        image = store_.storage()->importImage(bytes, info->fileExtension, projectID);
    }
    auto illustration
        = Block::make(BlockKind::illustration, std::string(text::trimWhitespaceAndNewlines(brief)));
    illustration.image = std::move(image);
    illustration.shape = shape;
    ProjectEdit::run(
        store_, projectID, "Insert Illustration",
        [&](Project& project) {
            // The end of a section needs only the section's path. The other placements start from
            // a block's path, and placeIllustrationAt gets the placement to tell them apart.
            if (atEnd) {
                requireDone(
                    appendBlockAt(project.sections, requirePath(*section, placement.id), illustration),
                    "section " + placement.id);
                return;
            }
            placeIllustrationAt(project.sections, requirePath(*block, placement.id), placement, illustration);
        },
        atEnd ? sectionScope(placement.id) : holdingSectionScope(*block));
    return illustration;
}

std::optional<JoinPoint> BlockOperations::joinWithPrevious(std::string_view blockID)
{
    const auto target = blockTarget(store_, blockID);
    const auto& path = requirePath(target, blockID);
    // The first block has nothing to join. Returning here also keeps the index - 1 below in range.
    if (path.index == 0)
        return std::nullopt;
    const auto& section = sectionAtPath(currentProject(store_, target.projectID).sections, path.section);
    const auto& previous = section.blocks[path.index - 1];
    // A block that holds no text cannot take this one's, so it is deleted, whatever its kind. With
    // this block at index 3, the one at index 2 goes; this block's text is untouched, so the join
    // point is its own start, offset 0.
    if (!holdsText(previous.kind)) {
        const BlockPath previousPath {path.section, path.index - 1};
        ProjectEdit::run(
            store_, target.projectID, "Delete Block",
            [&](Project& project) { removeBlockAt(project.sections, previousPath); },
            ChangeScope {section.id, previous.id});
        return JoinPoint {std::string(blockID), 0};
    }
    // Here the join point comes from the tree edit. The section is the scope, since the join
    // affects two of its blocks.
    return ProjectEdit::run(
        store_, target.projectID, "Join Paragraphs",
        [&](Project& project) { return *joinWithPreviousAt(project.sections, path); },
        sectionScope(section.id));
}

} // namespace vellory
