#pragma once

#include "assistant/AssistantAPI.h"
#include "assistant/AssistantRequests.h"
#include "model/records/Block.h"
#include "model/records/CodexEntry.h"
#include "model/records/Project.h"
#include "model/records/Section.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vellory {

// What a request says of where its text stands: the book, the section, the readable text around
// the block and the story-bible entries named or linked there.
class AssistantContext {
public:
    // What goes around the block of interest, in characters (grapheme clusters).
    static constexpr std::int64_t contextBeforeLength = 2400;
    static constexpr std::int64_t contextAfterLength = 800;
    static constexpr std::size_t contextEntryLimit = 12;

    // The book, the block's section, the readable text around the block at the index (which must be
    // inside the section's blocks), and the story-bible entries the mention text names followed by
    // those the section links, at most 12.
    static AssistantAPI::Context makeContext(const Project& project, const Section& section,
        std::size_t blockIndex, std::optional<std::string_view> mentionText);
    // The entries, in their order, that the mention finder reports in the text or whose full name
    // (one with a space) the text holds, case and diacritics aside, with no letter on either side.
    static std::vector<CodexEntry> mentionedEntries(
        std::string_view text, const CowList<CodexEntry>& entries);
    // The trimmed texts of the readable blocks, joined by blank lines.
    static std::string contextText(std::span<const Block> blocks);
};

} // namespace vellory
