/*
 * Stores the names in a byte trie and walks it from each position of a text where a name may
 * begin. The constructor fills the nodes and the root's table, which find then only reads through
 * child. While scanning, find keeps a byte offset and a UTF-16 offset in step, because the trie
 * works on bytes and the reported range on UTF-16 units.
 */
#include "model/search/NamePattern.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>

namespace vellory {

namespace {

// Letters, digits and the underscore among the ASCII bytes: most text is ASCII, and a table read
// is cheaper than a call per byte.
constexpr std::array<bool, 0x80> asciiWordBytes = [] {
    std::array<bool, 0x80> word {};
    for (int c = 0; c < 0x80; ++c)
        word[static_cast<std::size_t>(c)]
            = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    return word;
}();

// The code point must not be negative, or the table index would run out of bounds; callers ensure
// this by decoding with the macros that yield U+FFFD for ill-formed bytes.
bool isWordCodePoint(UChar32 c)
{
    if (c < 0x80)
        return asciiWordBytes[static_cast<std::size_t>(c)];
    return (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

const std::uint8_t* bytes(std::string_view text)
{
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

// The end of the text counts as a boundary. The index is a copy, so the decoding macro's advance
// does not reach the caller.
bool isWordAt(std::string_view text, std::size_t index)
{
    if (index >= text.size())
        return false;
    if (const auto b = bytes(text)[index]; b < 0x80)
        return asciiWordBytes[b];
    UChar32 c;
    U8_NEXT_OR_FFFD(bytes(text), index, text.size(), c);
    return isWordCodePoint(c);
}

bool isWordBefore(std::string_view text, std::size_t index)
{
    if (index == 0)
        return false;
    auto position = static_cast<std::int32_t>(index);
    UChar32 c;
    U8_PREV_OR_FFFD(bytes(text), 0, position, c);
    return isWordCodePoint(c);
}

// In well-formed UTF-8 every byte but a continuation byte starts a code point, and a four-byte one
// takes two UTF-16 code units.
std::int64_t utf16Length(std::string_view text)
{
    std::int64_t length = 0;
    for (const char byte : text) {
        const auto b = static_cast<std::uint8_t>(byte);
        length += (b & 0xC0) != 0x80;
        // The lead byte of a four-byte sequence was counted once above and gets its second unit
        // here: "é😀" has six bytes and gives 1 + 2 = 3.
        length += b >= 0xF0;
    }
    return length;
}

} // namespace

NamePattern::NamePattern(const std::vector<std::string>& names)
{
    // -1 means no child. The member starts out as zeros, and 0 is the root's own index, which
    // child's callers would take for a hit.
    rootChildren_.fill(-1);
    nodes_.emplace_back();
    for (std::size_t index = 0; index < names.size(); ++index) {
        const std::string& name = names[index];
        if (name.empty())
            continue;
        std::int32_t node = 0;
        for (const char byte : name) {
            const auto b = static_cast<std::uint8_t>(byte);
            std::int32_t next = child(node, b);
            if (next < 0) {
                next = static_cast<std::int32_t>(nodes_.size());
                nodes_.emplace_back();
                if (node == 0)
                    rootChildren_[b] = next;
                // Taken only after emplace_back, since growing nodes_ may move the nodes and leave
                // an earlier reference dangling.
                auto& children = nodes_[static_cast<std::size_t>(node)].children;
                // Keeps the children sorted by byte for the binary search in child. Paired with
                // -1, the byte sorts before any real child of the same byte, as node indices are
                // not negative.
                children.insert(
                    std::lower_bound(children.begin(), children.end(), std::pair(b, std::int32_t {-1})),
                    {b, next});
            }
            node = next;
        }
        auto& terminal = nodes_[static_cast<std::size_t>(node)].name;
        if (terminal < 0)
            terminal = static_cast<std::int32_t>(index);
    }
}

std::int32_t NamePattern::child(std::int32_t node, std::uint8_t byte) const
{
    if (node == 0)
        return rootChildren_[byte];
    const auto& children = nodes_[static_cast<std::size_t>(node)].children;
    const auto it = std::lower_bound(children.begin(), children.end(), std::pair(byte, std::int32_t {-1}));
    return it != children.end() && it->first == byte ? it->second : -1;
}

std::vector<NamePattern::Match> NamePattern::find(std::string_view text) const
{
    std::vector<Match> matches;
    std::size_t position = 0;
    std::int64_t utf16Position = 0;
    bool afterWordCharacter = false;
    // At the top of each round both offsets name the same place, and afterWordCharacter describes
    // the code point just before it.
    while (position < text.size()) {
        if (!afterWordCharacter && rootChildren_[bytes(text)[position]] >= 0) {
            // Follow the names that start here, keeping the earliest in the list whose end is a word
            // boundary.
            std::int32_t best = -1;
            std::size_t bestEnd = 0;
            std::int32_t node = 0;
            for (std::size_t at = position; at < text.size();) {
                node = child(node, bytes(text)[at]);
                if (node < 0)
                    break;
                ++at;
                const std::int32_t name = nodes_[static_cast<std::size_t>(node)].name;
                // A later end replaces an earlier one only if its name stands earlier in the list.
                // With "Ann Lee" at 0 and "Ann" at 1, the text "Ann Lee" first gives 1 at byte 3,
                // then 0 at byte 7; in "Ann Leeds" the "s" rules out the longer name and "Ann"
                // stays.
                if (name >= 0 && (best < 0 || name < best) && !isWordAt(text, at)) {
                    best = name;
                    bestEnd = at;
                }
            }
            if (best >= 0) {
                const std::int64_t utf16End
                    = utf16Position + utf16Length(text.substr(position, bestEnd - position));
                matches.push_back(
                    {{utf16Position, utf16End}, position, bestEnd, static_cast<std::size_t>(best)});
                // Empty names are not in the trie, so a match spans at least one byte and the scan
                // moves forward.
                position = bestEnd;
                utf16Position = utf16End;
                // A name may end in punctuation as well as in a letter, so the flag is read from
                // the text.
                afterWordCharacter = isWordBefore(text, position);
                continue;
            }
        }
        if (const auto b = bytes(text)[position]; b < 0x80) {
            ++position;
            ++utf16Position;
            afterWordCharacter = asciiWordBytes[b];
            continue;
        }
        UChar32 c;
        // The macro itself advances the byte position past the whole code point, so the next round
        // does not start on a continuation byte.
        U8_NEXT_OR_FFFD(bytes(text), position, text.size(), c);
        utf16Position += U16_LENGTH(c);
        afterWordCharacter = isWordCodePoint(c);
    }
    return matches;
}

} // namespace vellory
