#pragma once

#include "support/TestPaths.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace vellory::testing {

// The seeds of a fuzz target and the inputs it once failed on: every file but the notes in
// tests/fixtures/<folder>/corpus and tests/fixtures/<folder>/crashes, with its bytes.
inline std::vector<std::pair<std::filesystem::path, std::string>> fuzzInputs(const std::string& folder)
{
    std::vector<std::pair<std::filesystem::path, std::string>> inputs;
    for (const char* kind : {"corpus", "crashes"}) {
        const std::filesystem::path place = std::filesystem::path(fixturesFolder()) / folder / kind;
        for (const auto& entry : std::filesystem::directory_iterator(place)) {
            if (entry.path().extension() == ".md")
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            inputs.emplace_back(entry.path(), bytes.str());
        }
    }
    return inputs;
}

} // namespace vellory::testing
