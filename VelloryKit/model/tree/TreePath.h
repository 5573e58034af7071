#pragma once

#include "model/records/CowList.h"
#include "model/records/Section.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

// The one walk of the section tree, in tree order: a list's sections in order, each section before
// its children, depth first; a section's own blocks before its children's. It answers with the
// path of indexes to the first match, so a lookup can read there and an edit can make only the
// lists on that path its own.
namespace vellory {

// Indexes from a list down to a section: into the list, then into that section's children, and so on.
using SectionPath = std::vector<std::size_t>;

// The path to the section holding a block, and the block's index among that section's own blocks.
struct BlockPath {
    SectionPath section;
    std::size_t index = 0;

    friend bool operator==(const BlockPath&, const BlockPath&) = default;
};

namespace detail {

template<class Test> bool descendTo(const CowList<Section>& sections, const Test& test, SectionPath& path)
{
    for (std::size_t i = 0; i < sections.size(); ++i) {
        path.push_back(i);
        if (test(sections[i]) || descendTo(sections[i].children, test, path))
            return true;
        path.pop_back();
    }
    return false;
}

} // namespace detail

template<class Test>
std::optional<SectionPath> firstSectionPath(const CowList<Section>& sections, const Test& test)
{
    SectionPath path;
    if (detail::descendTo(sections, test, path))
        return path;
    return std::nullopt;
}

template<class Test>
std::optional<BlockPath> firstBlockPath(const CowList<Section>& sections, const Test& test)
{
    std::size_t index = 0;
    const auto holdsMatch = [&](const Section& section) {
        for (index = 0; index < section.blocks.size(); ++index)
            if (test(section.blocks[index]))
                return true;
        return false;
    };
    SectionPath path;
    if (detail::descendTo(sections, holdsMatch, path))
        return BlockPath {std::move(path), index};
    return std::nullopt;
}

std::optional<SectionPath> sectionPathInTree(const CowList<Section>& sections, std::string_view sectionID);
std::optional<BlockPath> blockPathInTree(const CowList<Section>& sections, std::string_view blockID);

// The section (or block) at the path; nullptr when the path leads nowhere in this tree.
const Section* sectionAtPathIfAny(const CowList<Section>& sections, const SectionPath& path);
const Block* blockAtPathIfAny(const CowList<Section>& sections, const BlockPath& path);

// The section at a path known to lead somewhere, read only.
const Section& sectionAtPath(const CowList<Section>& sections, const SectionPath& path);
// The section at a path known to lead somewhere, after making every list on the way this tree's own.
Section& sectionAtPath(CowList<Section>& sections, const SectionPath& path);

} // namespace vellory
