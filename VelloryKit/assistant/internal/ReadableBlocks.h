#pragma once

#include "model/records/Block.h"
#include "platform/text/Text.h"

#include <string_view>

// Which blocks the assistant reads: prose that stands in the book (paragraphs, headings, standfirsts,
// quotes, pull quotes) with text beyond white space. Briefs, scene breaks and notes never reach it.
namespace vellory::readable {

inline bool isReadableKind(BlockKind kind)
{
    switch (kind) {
    case BlockKind::paragraph:
    case BlockKind::heading:
    case BlockKind::standfirst:
    case BlockKind::quote:
    case BlockKind::pullQuote:
        return true;
    case BlockKind::illustration:
    case BlockKind::sceneBreak:
    case BlockKind::note:
        return false;
    }
    return false;
}

// The block's text trimmed of white space and newlines; empty for a block the assistant does not read.
inline std::string_view trimmedText(const Block& block)
{
    return isReadableKind(block.kind) ? text::trimWhitespaceAndNewlines(block.text) : std::string_view();
}

} // namespace vellory::readable
