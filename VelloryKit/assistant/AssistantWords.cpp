#include "assistant/AssistantWords.h"

#include "assistant/internal/ReadableBlocks.h"
#include "platform/text/Text.h"

#include <unicode/utf8.h>

#include <array>

// What the assistant reads of a section, and how it counts words there.
namespace vellory {

namespace {

bool isReadable(const Block& block)
{
    return !readable::trimmedText(block).empty();
}

// White_Space in ASCII: tab to carriage return, and the space.
constexpr std::array<bool, 128> asciiWhiteSpace = [] {
    std::array<bool, 128> table {};
    for (int c = 0x09; c <= 0x0D; ++c)
        table[c] = true;
    table[0x20] = true;
    return table;
}();

// Maximal runs of characters without the White_Space property. Counted without branching on word
// boundaries, which come every few bytes and at random.
std::int64_t wordsIn(std::string_view text)
{
    std::int64_t words = 0;
    bool inWord = false;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    for (std::int32_t i = 0; i < length;) {
        bool space;
        if (bytes[i] < 0x80) {
            space = asciiWhiteSpace[bytes[i]];
            ++i;
        } else {
            UChar32 c;
            U8_NEXT_OR_FFFD(bytes, i, length, c);
            space = text::isWhiteSpace(static_cast<char32_t>(c));
        }
        words += static_cast<std::int64_t>(!space & !inWord);
        inWord = !space;
    }
    return words;
}

} // namespace

std::vector<Block> AssistantWords::readableBlocks(const Section& section)
{
    std::vector<Block> blocks;
    for (const auto& block : section.blocks) {
        if (isReadable(block))
            blocks.push_back(block);
    }
    return blocks;
}

std::int64_t AssistantWords::wordCount(const Section& section)
{
    std::int64_t words = 0;
    for (const auto& block : section.blocks) {
        if (isReadable(block))
            words += wordsIn(block.text);
    }
    return words;
}

std::int64_t AssistantWords::countWords(std::span<const std::string> texts)
{
    std::int64_t words = 0;
    for (const auto& text : texts)
        words += wordsIn(text);
    return words;
}

} // namespace vellory
