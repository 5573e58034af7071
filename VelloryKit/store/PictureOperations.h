#pragma once

#include "model/records/ManuscriptKinds.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vellory {

class LibraryStore;

// The operations on an illustration block's picture (store.pictures()).
class PictureOperations {
public:
    // Stores the bytes as an asset of the block's project and gives it to the illustration.
    // "Add Picture" or "Replace Picture"; returns the asset's file name.
    std::string set(std::string_view blockID, std::span<const std::uint8_t> bytes);
    void remove(std::string_view blockID);
    void setShape(std::string_view blockID, std::optional<PictureShape> shape);

private:
    friend class LibraryStore;
    explicit PictureOperations(LibraryStore& store)
        : store_(store)
    {
    }

    LibraryStore& store_;
};

} // namespace vellory
