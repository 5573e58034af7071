#pragma once

#include <cstdint>
#include <string>

namespace vellory {

// Where the caret goes after two blocks were joined: the block that remains, and the offset in
// UTF-16 code units (as the editor's text views count) where the joined text begins.
struct JoinPoint {
    std::string blockID {};
    std::int64_t offset = 0;

    friend bool operator==(const JoinPoint& a, const JoinPoint& b) = default;
};

} // namespace vellory
