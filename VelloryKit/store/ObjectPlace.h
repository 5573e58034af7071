#pragma once

#include "model/tree/TreePath.h"

#include <cstddef>
#include <optional>

namespace vellory {

// Where an object lies in the library: the first project, in library order, that holds it (judged
// by its identifier's kind, as findOwningProjectID does), and where inside that project.
struct ObjectPlace {
    std::size_t projectIndex = 0;
    // A section's own path.
    std::optional<SectionPath> section {};
    // A block's path, or that of the block holding a comment or suggestion.
    std::optional<BlockPath> block {};
    // An entry's index among the project's entries.
    std::optional<std::size_t> entry {};
};

} // namespace vellory
