#pragma once

#include "model/records/Block.h"
#include "model/records/Project.h"
#include "model/records/Section.h"

#include <optional>
#include <ranges>
#include <string>
#include <vector>

// Small trees written the way they read: section("sec_a", {block("blk_1", "Hello")}, {child…}).
// Every test builds its trees with these, identifier first, the rest in the order it is needed.
namespace vellory::testing {

inline Block block(std::string id, std::string text = {}, BlockKind kind = BlockKind::paragraph,
    std::optional<std::string> image = std::nullopt)
{
    Block b;
    b.id = std::move(id);
    b.text = std::move(text);
    b.kind = kind;
    b.image = std::move(image);
    return b;
}

inline Section section(std::string id, std::vector<Block> blocks = {}, std::vector<Section> children = {},
    SectionKind kind = SectionKind::chapter, std::string title = {})
{
    Section s;
    s.id = std::move(id);
    s.title = std::move(title);
    s.kind = kind;
    s.blocks = std::move(blocks);
    s.children = std::move(children);
    return s;
}

inline Project project(std::vector<Section> sections)
{
    Project p;
    p.id = "prj_test2345";
    p.sections = std::move(sections);
    return p;
}

// The identifiers of the blocks or sections, in order.
template<std::ranges::range Records> std::vector<std::string> idsOf(const Records& records)
{
    std::vector<std::string> ids;
    for (const auto& record : records)
        ids.push_back(record.id);
    return ids;
}

inline std::vector<std::string> textsOf(const CowList<Block>& blocks)
{
    std::vector<std::string> texts;
    for (const auto& b : blocks)
        texts.emplace_back(b.text.str());
    return texts;
}

} // namespace vellory::testing
