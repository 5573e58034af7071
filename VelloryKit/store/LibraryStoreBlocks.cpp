/*
 * Changes the blocks of a stored project: inserting, rewriting, splitting, moving, deleting and
 * joining them. An edit first finds the project that owns the given ID, then hands mutate an
 * action name, a lambda that changes the Project it receives, and a ChangeScope that tells how
 * much has to be redrawn. Lambdas that work by block ID look the block up again in their own
 * Project argument instead of reusing a position found earlier. What a lambda returns comes back
 * through mutate, which is how the split and join results reach the caller.
 */
#include "model/BlockEdits.h"
#include "model/ImageSupport.h"
#include "model/ProjectTree.h"
#include "model/StoreBlockEdits.h"
#include "platform/Text.h"
#include "store/LibraryStore.h"
#include "store/StoreError.h"
#include "store/internal/StoreLookups.h"

#include <utility>

namespace vellory {

namespace {

// Looks the block up in the project being edited, so no index from an earlier reading is reused.
// deleteBlock and joinWithPrevious share it.
void removeBlockEdit(Project& project, std::string_view blockID)
{
    removeBlockInTree(project.sections, positionOf(locateBlock(project, blockID)));
}

} // namespace

// A missing index is passed on as 0 together with a true flag, so the tree edit can tell "no
// position given" from an explicit 0, where the flag is false.
std::vector<Block> LibraryStore::insertBlocks(
    std::vector<Block> blocks, std::string_view sectionID, std::optional<std::int64_t> index)
{
    const auto projectID = owningProjectID(*this, sectionID);
    // Exactly one block gives the singular name; three blocks, and also an empty list, give "New
    // Blocks".
    mutate(
        projectID, blocks.size() == 1 ? "New Block" : "New Blocks",
        [&](Project& project) {
            // A false result becomes an error here; otherwise the caller would get the blocks back
            // as if they had been stored.
            if (!insertBlocksInTree(project.sections, sectionID, index.value_or(0), !index, blocks))
                throw StoreError::notFound("section " + std::string(sectionID));
        },
        sectionScope(sectionID));
    return blocks;
}

// Translates the block into its section and index and leaves the rest to insertBlocks. After a
// block at index 2 the new ones start at index 3; after the last block that is one past the end of
// the list.
std::vector<Block> LibraryStore::insertBlocksAfter(std::vector<Block> blocks, std::string_view blockID)
{
    const auto projectID = owningProjectID(*this, blockID);
    const auto location = locateBlock(currentProject(*this, projectID), blockID);
    return insertBlocks(std::move(blocks), location.section.id, location.index + 1);
}

// Works on the Project it is handed and does not call mutate; updateBlock adds the action name and
// scope around it. Text and kind stay optional down to the tree edit, so a call can carry one
// without the other.
void LibraryStore::updateBlockEdit(Project& project, std::string_view blockID,
    std::optional<std::string> text, std::optional<BlockKind> kind)
{
    updateBlockInTree(project.sections, positionOf(locateBlock(project, blockID)), kind, std::move(text));
}

void LibraryStore::updateBlock(
    std::string_view blockID, std::optional<std::string> text, std::optional<BlockKind> kind, bool undoable)
{
    std::optional<std::string> actionName;
    // Without undoable the name stays empty and mutate gets none. A kind alone reads "Change Block
    // Kind"; a text, with or without a kind, reads "Edit Block".
    if (undoable)
        actionName = kind && !text ? "Change Block Kind" : "Edit Block";
    const auto projectID = owningProjectID(*this, blockID);
    // The lambda moves text out, so it can run only once per call: a second run would pass on a
    // moved-from string.
    mutate(
        projectID, std::move(actionName),
        [&](Project& project) { updateBlockEdit(project, blockID, std::move(text), kind); },
        blockScope(currentProject(*this, projectID), blockID));
}

void LibraryStore::setBlockText(std::string_view blockID, std::string text)
{
    const auto projectID = findOwningProjectID(blockID);
    if (!projectID)
        return;
    // The scope is worked out inside the try too, so a StoreError raised while building it is
    // swallowed like one from the edit. Exceptions of other types still reach the caller.
    try {
        mutate(
            *projectID, std::nullopt,
            [&](Project& project) {
                if (auto location = locateBlockInTree(project.sections, blockID))
                    setBlockTextInTree(project.sections, positionOf(*location), SharedText(std::move(text)));
            },
            blockScope(currentProject(*this, *projectID), blockID));
    } catch (const StoreError&) {
        // Typing never fails: a block that went away, or a project that cannot be changed, keeps
        // what it holds.
    }
}

// A split leaves two blocks where there was one, so the scope is the section that holds the block
// and not the block's own row.
Block LibraryStore::splitBlock(std::string_view blockID, std::int64_t offset, std::optional<BlockKind> kind)
{
    const auto projectID = owningProjectID(*this, blockID);
    return mutate(
        projectID, "New Paragraph",
        [&](Project& project) { return splitBlockEdit(project, blockID, offset, kind); },
        holdingSectionScope(currentProject(*this, projectID), blockID));
}

void LibraryStore::moveBlock(std::string_view blockID, const std::optional<std::string>& targetSectionID,
    std::optional<std::int64_t> index)
{
    const auto projectID = owningProjectID(*this, blockID);
    // A move between two sections changes two rows that no one section holds: the project is redrawn.
    auto scope = holdingSectionScope(currentProject(*this, projectID), blockID);
    // The scope starts as the section the block is leaving. With no target, or the same section as
    // target, it stays; a move from section A to section B replaces it with the empty scope.
    if (targetSectionID && targetSectionID != scope.sectionID)
        scope = {};
    mutate(
        projectID, "Move Block",
        [&](Project& project) { moveBlockEdit(project, blockID, targetSectionID, index); }, std::move(scope));
}

void LibraryStore::deleteBlock(std::string_view blockID, bool backup)
{
    const auto projectID = owningProjectID(*this, blockID);
    if (backup) {
        // The result is dropped: the call is there to fail on a block that cannot be found, before
        // a backup is made for a delete that will not happen.
        locateBlock(currentProject(*this, projectID), blockID);
        backUpProject(projectID);
    }
    mutate(
        projectID, "Delete Block", [&](Project& project) { removeBlockEdit(project, blockID); },
        blockScope(currentProject(*this, projectID), blockID));
}

Block LibraryStore::insertIllustration(std::string_view brief,
    std::optional<std::span<const std::uint8_t>> pictureBytes, std::optional<PictureShape> shape,
    const BlockPlacement& placement)
{
    const auto projectID = owningProjectID(*this, placement.id);
    // Checked ahead of the import below, so a placement refused here leaves no picture file
    // behind. A target that is not found passes this test and is left to the lookup in the edit.
    if (placement.kind == BlockPlacement::Kind::inside) {
        if (auto target = locateBlockInTree(currentProject(*this, projectID).sections, placement.id)) {
            const auto kind = blockAt(*target).kind;
            if (kind == BlockKind::sceneBreak || kind == BlockKind::illustration) {
                throw StoreError::invalidArgument("A " + std::string(rawValue(kind))
                    + " block cannot be split around a picture; put it before or after the block.");
            }
        }
    }
    std::optional<std::string> image;
    // The picture is optional: without bytes the block is inserted with its brief and no image,
    // which also works in a library without storage_.
    if (pictureBytes) {
        if (!storage_)
            throw StoreError::invalidArgument("Pictures need a library folder; this library is in memory.");
        const auto info = ImageSupport::inspect(*pictureBytes);
        if (!info) {
            throw StoreError::invalidArgument(
                "That is not a picture the library can store (PNG, JPEG, GIF, HEIC, WebP or TIFF).");
        }
        // A view of the same bytes, not a copy, so the caller's buffer must stay alive until
        // importImage returns.
        const std::string_view bytes(
            reinterpret_cast<const char*>(pictureBytes->data()), pictureBytes->size());
        image = storage_->importImage(bytes, info->fileExtension, projectID);
    }
    // Built once outside the lambda, so the block that is inserted and the one returned are the
    // same value.
    auto illustration
        = Block::make(BlockKind::illustration, std::string(text::trimWhitespaceAndNewlines(brief)));
    illustration.image = std::move(image);
    illustration.shape = shape;
    mutate(
        projectID, "Insert Illustration",
        [&](Project& project) {
            // For an end placement the ID names a section, otherwise a block. The scope argument
            // below makes the same distinction.
            if (placement.kind == BlockPlacement::Kind::end) {
                if (!appendBlockInTree(project.sections, placement.id, illustration))
                    throw StoreError::notFound("section " + placement.id);
                return;
            }
            insertIllustrationInTree(
                project.sections, positionOf(locateBlock(project, placement.id)), placement, illustration);
        },
        placement.kind == BlockPlacement::Kind::end
            ? sectionScope(placement.id)
            : holdingSectionScope(currentProject(*this, projectID), placement.id));
    return illustration;
}

// Has three outcomes. The first block of a section has nothing to join and gives nullopt without
// an edit. If the block before holds no text, that block is deleted and the join point is offset 0
// of the untouched current block. Otherwise the two are merged and the tree edit supplies the join
// point.
std::optional<JoinPoint> LibraryStore::joinWithPrevious(std::string_view blockID)
{
    const auto projectID = owningProjectID(*this, blockID);
    const auto location = locateBlock(currentProject(*this, projectID), blockID);
    if (location.index == 0)
        return std::nullopt;
    const auto& previous = location.section.blocks[static_cast<std::size_t>(location.index - 1)];
    if (!holdsText(previous.kind)) {
        // A copy, so the lambda does not depend on a reference into the section read before the
        // edit.
        const auto previousID = previous.id;
        mutate(
            projectID, "Delete Block", [&](Project& project) { removeBlockEdit(project, previousID); },
            blockScope(currentProject(*this, projectID), previousID));
        return JoinPoint {std::string(blockID), 0};
    }
    return mutate(
        projectID, "Join Paragraphs",
        [&](Project& project) {
            const auto current = locateBlock(project, blockID);
            return joinWithPreviousInTree(project.sections, positionOf(current), blockAt(current));
        },
        sectionScope(location.section.id));
}

} // namespace vellory
