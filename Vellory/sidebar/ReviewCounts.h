#pragma once

#include "model/records/Project.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace vellory::app {

// The review counts the outline shows: each section's open comments and pending suggestions with
// its subsections', kept with what correcting them after a change of one block needs.
class ReviewCounts {
public:
    static ReviewCounts of(const Project& project);

    // The section's count with its subsections'.
    std::int64_t ofSection(const std::string& sectionID) const;
    // Takes the new state of a block of the section; the sections whose counts changed (the
    // section and its ancestors), none when the block's count stayed.
    std::vector<std::string> update(const std::string& sectionID, const Block& block);

private:
    std::unordered_map<std::string, std::int64_t> sections_;
    // Every section below the top of the outline, to its parent.
    std::unordered_map<std::string, std::string> parents_;
    // The blocks that count anything.
    std::unordered_map<std::string, std::int64_t> blocks_;

    std::int64_t countTree(const Section& section);
};

} // namespace vellory::app
