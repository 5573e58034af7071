/*
 * Replaces one of two optional texts and then tells observers, skipping both steps when the text
 * is equal, so callbacks already read the new value.
 */
#include "store/LibraryNotices.h"

namespace vellory {

void LibraryNotices::setStorageError(std::optional<std::string> text)
{
    if (storageError_ == text)
        return;
    storageError_ = std::move(text);
    notify({StoreChange::Property::storageError});
}

void LibraryNotices::setLoadError(std::optional<std::string> text)
{
    if (loadError_ == text)
        return;
    loadError_ = std::move(text);
    notify({StoreChange::Property::loadError});
}

} // namespace vellory
