#pragma once

#include <filesystem>
#include <string>

namespace vellory::testing {

// Writes the archive into the folder under the file name, checks it with `unzip -t`, and extracts
// it into a folder of that name with ".d" added, which it returns.
std::filesystem::path writeAndExtract(
    const std::filesystem::path& folder, const std::string& fileName, const std::string& archive);

// Runs `xmllint --noout` on every XML part of an extracted archive and reports what it says.
void expectXMLPartsWellFormed(const std::filesystem::path& extracted);

} // namespace vellory::testing
