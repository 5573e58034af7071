#pragma once

#include "model/records/Block.h"
#include "model/records/Section.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vellory {

// What the assistant reads of a section, and how many words that is: what a section action sends
// and what its price is counted on.
class AssistantWords {
public:
    // The section's own paragraphs, headings, standfirsts, quotes and pull quotes with text beyond
    // white space, in order.
    static std::vector<Block> readableBlocks(const Section& section);
    // The words of the readable blocks: maximal runs of characters that are not White_Space.
    static std::int64_t wordCount(const Section& section);
    static std::int64_t countWords(std::span<const std::string> texts);
};

} // namespace vellory
