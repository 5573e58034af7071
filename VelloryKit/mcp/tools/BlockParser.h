#pragma once

#include "model/records/Block.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Plain text in a small subset of Markdown to new manuscript blocks: paragraphs, headings, quotes
// and scene breaks, one per chunk of lines between blank lines (or one per line in a text without
// any blank line). Emphasis, links and lists are not interpreted and stay in the text as typed.
// Every function takes time in proportion to the text, whatever its shape.
namespace vellory::BlockParser {

// The blocks in reading order, each with a new ID; none for empty or blank text.
std::vector<Block> parse(std::string_view text);

// The chunks the text falls into, trimmed and non-empty.
std::vector<std::string> chunks(std::string_view text);

// One chunk to blocks: a scene break, a heading followed by the blocks of the lines after it, a
// quote, or a paragraph.
std::vector<Block> parseChunk(std::string_view chunk);

// Three or more of one of "*", "-" or "#" and nothing else but white space.
bool isSceneBreak(std::string_view text);

// The text of a heading line: one to six "#", a space, and text.
std::optional<std::string> headingText(std::string_view line);

} // namespace vellory::BlockParser
