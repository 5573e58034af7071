#pragma once

#include <algorithm>
#include <cstdint>

namespace vellory::app {

// Where the caret is to land in a block's text, in UTF-16 code units as the text fields count.
struct Caret {
    enum class Kind { offset, start, end };

    Kind kind = Kind::start;
    std::int64_t offset = 0;

    static Caret at(std::int64_t offset) { return {Kind::offset, offset}; }
    static Caret start() { return {Kind::start, 0}; }
    static Caret end() { return {Kind::end, 0}; }

    // The position in a text of that length: an offset is clamped to the text.
    std::int64_t position(std::int64_t length) const
    {
        switch (kind) {
        case Kind::offset:
            return std::clamp<std::int64_t>(offset, 0, length);
        case Kind::start:
            return 0;
        case Kind::end:
            break;
        }
        return length;
    }
};

} // namespace vellory::app
