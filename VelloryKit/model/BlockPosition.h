#pragma once

#include <cstdint>
#include <string>

namespace vellory {

// Where a block stands: the section whose own blocks hold it and its index there, as found in the
// same tree just before an edit.
struct BlockPosition {
    std::string sectionID {};
    std::int64_t index = 0;

    friend bool operator==(const BlockPosition& a, const BlockPosition& b) = default;
};

} // namespace vellory
