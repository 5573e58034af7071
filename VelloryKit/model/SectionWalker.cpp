/*
 * Turns a section identifier and block index into a checked path that editAt() can follow.
 */
#include "model/SectionWalker.h"

namespace vellory {

std::optional<BlockPath> blockPathAt(const CowList<Section>& sections, const BlockPosition& position)
{
    auto path = sectionPathInTree(sections, position.sectionID);
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (!path || position.index < 0
        || static_cast<std::uint64_t>(position.index) >= sectionAtPath(sections, *path).blocks.size())
        return std::nullopt;
    return BlockPath {std::move(*path), static_cast<std::size_t>(position.index)};
}

} // namespace vellory
