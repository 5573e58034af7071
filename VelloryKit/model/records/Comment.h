#pragma once

#include "model/time/Instant.h"

#include <string>

namespace vellory {

// A remark on a block by the author or a language model.
struct Comment {
    std::string id {}; // prefix "cmt"
    std::string author {};
    std::string text {};
    Instant createdAt {};
    bool resolved = false;

    friend bool operator==(const Comment& a, const Comment& b);
};

} // namespace vellory
