#include "store/LibraryQueries.h"

#include "pictures/PictureAssetName.h"
#include "pictures/PictureLoader.h"
#include "store/internal/ObjectIndex.h"

#include <utility>

namespace vellory {

LibraryQueries::LibraryQueries(std::vector<Project> projects, std::optional<ProjectStorage> storage)
    : projects_(std::move(projects))
    , index_(std::make_unique<ObjectIndex>(projects_))
    , storage_(std::move(storage))
{
}

LibraryQueries::~LibraryQueries() = default;

void LibraryQueries::reindex()
{
    index_ = std::make_unique<ObjectIndex>(projects_);
}

std::optional<std::size_t> LibraryQueries::indexOf(std::string_view projectID) const
{
    return index_->findProject(projects_, projectID);
}

std::optional<Project> LibraryQueries::findProject(std::optional<std::string_view> projectID) const
{
    if (!projectID)
        return std::nullopt;
    auto index = indexOf(*projectID);
    if (!index)
        return std::nullopt;
    return projects_[*index];
}

std::optional<ObjectPlace> LibraryQueries::locate(std::string_view objectID) const
{
    const auto revision = index_->revision();
    if (locatedID_ != objectID || locatedRevision_ != revision) {
        ++objectLookups_;
        located_ = index_->find(projects_, objectID);
        locatedID_ = std::string(objectID);
        locatedRevision_ = revision;
    }
    return located_;
}

bool LibraryQueries::holds(std::string_view objectID) const
{
    return index_->find(projects_, objectID).has_value();
}

std::optional<std::string> LibraryQueries::findOwningProjectID(std::string_view objectID) const
{
    if (auto place = locate(objectID))
        return projects_[place->projectIndex].id;
    return std::nullopt;
}

std::optional<std::filesystem::path> LibraryQueries::resolveAssetURL(
    const EntryImage& image, std::string_view projectID) const
{
    if (!storage_ || !ProjectStorage::isProjectID(projectID) || !ProjectStorage::isAssetName(image.file))
        return std::nullopt;
    return storage_->assetURL(projectID, image.file);
}

std::optional<std::filesystem::path> LibraryQueries::resolvePictureURL(
    const Block& block, std::string_view projectID) const
{
    const auto file = block.pictureFile();
    if (!file || !storage_ || !ProjectStorage::isProjectID(projectID) || !isPictureAssetName(*file))
        return std::nullopt;
    return storage_->assetURL(projectID, *file);
}

std::optional<std::function<std::optional<std::vector<std::uint8_t>>(std::string_view)>>
LibraryQueries::makeImageLoader(std::string_view projectID) const
{
    if (!storage_ || !ProjectStorage::isProjectID(projectID))
        return std::nullopt;
    return assetFolderPictureLoader(storage_->assetsFolder(projectID));
}

} // namespace vellory
