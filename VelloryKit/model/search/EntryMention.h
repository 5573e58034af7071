#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vellory {

// Where one story-bible entry is named in one section's own blocks.
struct EntryMention {
    std::string entryID {};
    std::string sectionID {};
    // Every occurrence counts, several in one block included.
    std::int64_t count = 0;
    // In block order, each block once.
    std::vector<std::string> blockIDs {};

    friend bool operator==(const EntryMention&, const EntryMention&) = default;
};

} // namespace vellory
