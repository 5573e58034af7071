#pragma once

#include "assistant/AssistantAPI.h"
#include "assistant/AssistantRequests.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vellory {

// The story-bible pictures that go with a picture request, and how they are read.
class AssistantReferences {
public:
    // A story-bible picture chosen to go with a picture request, before it is read.
    struct ReferenceFile {
        // The entry's display name.
        std::string entry {};
        // Of the entry's first image.
        std::string caption {};
        std::filesystem::path url {};

        bool operator==(const ReferenceFile&) const = default;
    };
    using ReferenceLoader = std::function<std::vector<AssistantAPI::PictureRequest::Reference>(
        const std::vector<ReferenceFile>&)>;

    // Reference pictures: entries looked at, pictures sent, their larger side (first try, then
    // second) and their largest encoded size.
    static constexpr std::size_t referenceEntryLimit = 12;
    static constexpr std::size_t referenceLimit = 4;
    static constexpr std::int64_t referenceSizes[] = {1024, 640};
    static constexpr std::size_t referenceByteLimit = 1'400'000;

    // Read and scaled down to 1024 pixels, else 640, when that keeps them within 1,400,000 bytes;
    // files that cannot be read or made small enough are left out. Runs off the main thread.
    static std::vector<AssistantAPI::PictureRequest::Reference> loadReferences(
        const std::vector<ReferenceFile>& files);
    // "1 reference", "<n> references"; none for 0.
    static std::optional<std::string> referencesLabel(std::int64_t count);
};

} // namespace vellory
