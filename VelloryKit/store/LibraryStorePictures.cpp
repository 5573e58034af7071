/*
 * Gives illustration blocks their picture and shape, and finds the stored files again for display.
 * The bytes go into storage_ under the project's ID, while the block keeps only the file name that
 * the import returned, so a lookup needs both the block and the right project ID. Where
 * setBlockPicture throws for a library without storage_, the two const lookups answer nullopt.
 */
#include "export/PictureLoader.h"
#include "model/BlockEdits.h"
#include "model/ImageSupport.h"
#include "model/PictureAssetName.h"
#include "model/ProjectTree.h"
#include "store/LibraryStore.h"
#include "store/StoreError.h"
#include "store/internal/StoreLookups.h"

#include <utility>

namespace vellory {

std::string LibraryStore::setBlockPicture(std::string_view blockID, std::span<const std::uint8_t> bytes)
{
    const auto projectID = owningProjectID(*this, blockID);
    if (!storage_)
        throw StoreError::invalidArgument("Pictures need a library folder; this library is in memory.");
    const auto location = locateBlock(currentProject(*this, projectID), blockID);
    const auto& block = blockAt(location);
    if (block.kind != BlockKind::illustration) {
        throw StoreError::invalidArgument("Only illustration blocks hold a picture; this block is a "
            + std::string(rawValue(block.kind)) + ".");
    }
    // Block kind and picture format are both checked before the import, so a call refused for
    // either writes no file. The edit comes after the import, so the block is not given a name
    // before there is a file for it.
    const auto info = ImageSupport::inspect(bytes);
    if (!info) {
        throw StoreError::invalidArgument(
            "That is not a picture the library can store (PNG, JPEG, GIF, HEIC, WebP or TIFF).");
    }
    const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    auto file = storage_->importImage(data, info->fileExtension, projectID);
    // The action name is chosen before the lambda runs, so it tells whether the block had a
    // picture before this one.
    mutate(
        projectID, block.image ? "Replace Picture" : "Add Picture",
        [&](Project& project) {
            setBlockPictureFileInTree(project.sections, positionOf(locateBlock(project, blockID)), file);
        },
        blockScope(currentProject(*this, projectID), blockID));
    return file;
}

// Changes only the block in the project; nothing is asked of storage_ here.
void LibraryStore::removeBlockPicture(std::string_view blockID)
{
    const auto projectID = owningProjectID(*this, blockID);
    mutate(
        projectID, "Remove Picture",
        [&](Project& project) {
            removeBlockPictureInTree(project.sections, positionOf(locateBlock(project, blockID)));
        },
        blockScope(currentProject(*this, projectID), blockID));
}

void LibraryStore::setPictureShape(std::string_view blockID, std::optional<PictureShape> shape)
{
    const auto projectID = owningProjectID(*this, blockID);
    const auto location = locateBlock(currentProject(*this, projectID), blockID);
    const auto& block = blockAt(location);
    if (block.kind != BlockKind::illustration) {
        throw StoreError::invalidArgument("Only illustration blocks have a picture shape; this block is a "
            + std::string(rawValue(block.kind)) + ".");
    }
    // An equal shape ends the call before mutate, so no edit is made. Two empty optionals are
    // equal, so clearing a shape that is not set does nothing either.
    if (block.shape == shape)
        return;
    mutate(
        projectID, "Change Picture Shape",
        [&](Project& project) {
            setBlockShapeInTree(project.sections, positionOf(locateBlock(project, blockID)), shape);
        },
        blockScope(currentProject(*this, projectID), blockID));
}

std::optional<std::filesystem::path> LibraryStore::resolvePictureURL(
    const Block& block, std::string_view projectID) const
{
    const auto file = block.pictureFile();
    // The project ID and the file name both go into a path, so each must have the expected form
    // before assetURL gets them.
    if (!file || !storage_ || !ProjectStorage::isProjectID(projectID) || !isPictureAssetName(*file))
        return std::nullopt;
    return storage_->assetURL(projectID, *file);
}

std::optional<std::function<std::optional<std::vector<std::uint8_t>>(std::string_view)>>
LibraryStore::makeImageLoader(std::string_view projectID) const
{
    // The outer nullopt means there is no folder to load from at all; the loader's own optional
    // answers for a single picture.
    if (!storage_ || !ProjectStorage::isProjectID(projectID))
        return std::nullopt;
    return assetFolderPictureLoader(storage_->assetsFolder(projectID));
}

} // namespace vellory
