#pragma once

#include <cstdint>
#include <string>

namespace vellory {

// Where a new illustration goes: at the end of a section, before or after a block, or inside a
// block's text, which is then split around it.
struct BlockPlacement {
    enum class Kind { end, before, after, inside };

    Kind kind = Kind::end;
    // The section for the end of a section, else the block.
    std::string id {};
    // Inside only: where the text is split, in UTF-16 code units.
    std::int64_t offset = 0;

    static BlockPlacement end(std::string sectionID) { return {Kind::end, std::move(sectionID), 0}; }
    static BlockPlacement before(std::string blockID) { return {Kind::before, std::move(blockID), 0}; }
    static BlockPlacement after(std::string blockID) { return {Kind::after, std::move(blockID), 0}; }
    static BlockPlacement inside(std::string blockID, std::int64_t offset)
    {
        return {Kind::inside, std::move(blockID), offset};
    }

    friend bool operator==(const BlockPlacement& a, const BlockPlacement& b) = default;
};

} // namespace vellory
