#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace vellory {

// The bytes of a picture file, opened once and shared by the copies that thumbnail it.
class PictureSource {
public:
    static PictureSource fromBytes(std::span<const std::uint8_t> bytes);
    // Absent when the file cannot be read.
    static std::optional<PictureSource> fromFile(const std::filesystem::path& path);

    std::span<const std::uint8_t> bytes() const { return *bytes_; }

private:
    explicit PictureSource(std::vector<std::uint8_t> bytes);

    std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
};

} // namespace vellory
