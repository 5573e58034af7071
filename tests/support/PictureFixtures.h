#pragma once

#include "support/TemporaryFolder.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vellory::testing {

// A private folder of picture files made with the Debian tools (vips, exiftool) when a test starts,
// so that no binary fixture is kept in the repository and each file shows how it was made.
class PictureFixtures {
public:
    // Runs a program found on PATH inside the folder; throws when it cannot run or fails.
    void run(const std::vector<std::string>& arguments) const;

    // A picture of one colour: "vips black" lifted by the given value per band.
    void makeSolid(std::string_view name, int width, int height, const std::vector<int>& bands) const;

    std::filesystem::path path(std::string_view name) const { return folder_.path() / name; }
    std::vector<std::uint8_t> read(std::string_view name) const;
    void write(std::string_view name, const std::vector<std::uint8_t>& bytes) const;

private:
    TemporaryFolder folder_;
};

} // namespace vellory::testing
