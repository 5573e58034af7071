#pragma once

#include "platform/Observers.h"
#include "platform/Subscription.h"
#include "store/StoreChange.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace vellory {

// What the store tells: one notice per change to its observers, and where the library's files
// stand (a problem saving, a problem opening). The store (LibraryStore.h) is the one teller.
class LibraryNotices {
public:
    LibraryNotices(const LibraryNotices&) = delete;
    LibraryNotices& operator=(const LibraryNotices&) = delete;

    [[nodiscard]] Subscription subscribe(std::function<void(const StoreChange&)> callback)
    {
        return observers_.subscribe(std::move(callback));
    }

    // The last problem with saving, as one line for the author; none when everything is saved.
    const std::optional<std::string>& storageError() const { return storageError_; }
    // What went wrong opening the library: files that could not be read, projects opened
    // read-only. Stays until the author dismisses it, whatever is saved meanwhile.
    const std::optional<std::string>& loadError() const { return loadError_; }
    void dismissLoadError() { setLoadError(std::nullopt); }

protected:
    LibraryNotices() = default;
    ~LibraryNotices() = default;

    // Each tells its observers only when the text changed.
    void setStorageError(std::optional<std::string> text);
    void setLoadError(std::optional<std::string> text);
    void notify(StoreChange change) const { observers_.notify(change); }
    void notifyProject(const std::string& projectID, ChangeScope scope = {}) const
    {
        notify({StoreChange::Property::projects, projectID, std::move(scope)});
    }

private:
    std::optional<std::string> storageError_;
    std::optional<std::string> loadError_;
    Observers<const StoreChange&> observers_;
};

} // namespace vellory
