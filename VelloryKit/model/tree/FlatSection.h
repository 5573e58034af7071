#pragma once

#include "model/records/Section.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vellory {

// One row of a project's outline: a copy of the section (with its subtree), how deep it lies and
// under which section.
struct FlatSection {
    Section section {};
    // 0 at the top level.
    std::int64_t depth = 0;
    // Absent at the top level.
    std::optional<std::string> parentID {};

    // Rows are listed and compared by the identity of their section.
    const std::string& id() const { return section.id; }

    friend bool operator==(const FlatSection& a, const FlatSection& b) = default;
};

} // namespace vellory
