/*
 * Gives an illustration block its picture, takes it away and changes its shape. Each operation
 * turns the block's ID into a target through blockTarget, makes its own checks on the store's
 * current copy, and passes a change to ProjectEdit::run, which finds the block again by the
 * target's path. A new picture goes to the library's storage first; the edit then records the file
 * name it got there.
 */
#include "store/PictureOperations.h"

#include "model/tree/BlockEdits.h"
#include "pictures/ImageSupport.h"
#include "store/LibraryStore.h"
#include "store/StoreError.h"
#include "store/internal/StoreLookups.h"

#include <utility>

namespace vellory {

namespace {

// The block, from the store's current copy, for the checks made before the edit runs.
const Block& currentBlock(const LibraryStore& store, const BlockTarget& target, std::string_view blockID)
{
    // The result is dereferenced unchecked, so the target must have been looked up in the store as
    // it stands now, with no edit in between.
    return *blockAtPathIfAny(currentProject(store, target.projectID).sections, requirePath(target, blockID));
}

} // namespace

std::string PictureOperations::set(std::string_view blockID, std::span<const std::uint8_t> bytes)
{
    const auto target = blockTarget(store_, blockID);
    if (!store_.storage())
        throw StoreError::invalidArgument("Pictures need a library folder; this library is in memory.");
    const auto& block = currentBlock(store_, target, blockID);
    if (block.kind != BlockKind::illustration) {
        throw StoreError::invalidArgument("Only illustration blocks hold a picture; this block is a "
            + std::string(rawValue(block.kind)) + ".");
    }
    // Chosen while the block still shows its old state: once the edit has run, it has an image
    // either way.
    const std::string actionName = block.image ? "Replace Picture" : "Add Picture";
    // The file extension comes from the bytes themselves, so a caller has no type to declare and
    // cannot name a wrong one.
    const auto info = ImageSupport::inspect(bytes);
    if (!info) {
        throw StoreError::invalidArgument(
            "That is not a picture the library can store (PNG, JPEG, GIF, HEIC, WebP or TIFF).");
    }
    const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Imported before the edit begins: when storing the file throws, the project has not been
    // touched.
    auto file = store_.storage()->importImage(data, info->fileExtension, target.projectID);
    ProjectEdit::run(
        store_, target.projectID, actionName,
        [&](Project& project) {
            requireDone(setBlockPictureFileAt(project.sections, requirePath(target, blockID), file),
                missingBlock(blockID));
        },
        target.scope);
    return file;
}

void PictureOperations::remove(std::string_view blockID)
{
    const auto target = blockTarget(store_, blockID);
    ProjectEdit::run(
        store_, target.projectID, "Remove Picture",
        [&](Project& project) {
            requireDone(
                removeBlockPictureAt(project.sections, requirePath(target, blockID)), missingBlock(blockID));
        },
        target.scope);
}

void PictureOperations::setShape(std::string_view blockID, std::optional<PictureShape> shape)
{
    const auto target = blockTarget(store_, blockID);
    const auto& block = currentBlock(store_, target, blockID);
    if (block.kind != BlockKind::illustration) {
        throw StoreError::invalidArgument("Only illustration blocks have a picture shape; this block is a "
            + std::string(rawValue(block.kind)) + ".");
    }
    // Asking for the shape the block already has, no shape included, ends here and leaves no edit
    // to undo.
    if (block.shape == shape)
        return;
    ProjectEdit::run(
        store_, target.projectID, "Change Picture Shape",
        [&](Project& project) {
            requireDone(setBlockShapeAt(project.sections, requirePath(target, blockID), shape),
                missingBlock(blockID));
        },
        target.scope);
}

} // namespace vellory
