#pragma once

#include "platform/text/UTF16Range.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vellory {

// Whole-word occurrences of a list of names in a text, found without a regular expression: names
// from language models and authors are data, never pattern syntax.
//
// A name matches where the code point before it and the one after it are neither a letter (Unicode
// category L), a number (category N) nor "_". The text is scanned left to right; where several names
// match at one position, the one earliest in the list wins, and scanning goes on after it, so
// matches never overlap. That is exactly what an alternation of the literal names in list order,
// between a negative lookbehind and a negative lookahead on [\p{L}\p{N}_], finds.
class NamePattern {
public:
    struct Match {
        UTF16Range range {};
        // Byte offsets into the (well-formed) text that was searched.
        std::size_t start = 0;
        std::size_t end = 0;
        // Index of the matched name in the list.
        std::size_t name = 0;
    };

    // The names must be well-formed UTF-8 and distinct; empty names are never matched.
    explicit NamePattern(const std::vector<std::string>& names);

    // The text must be well-formed UTF-8.
    std::vector<Match> find(std::string_view text) const;

private:
    struct Node {
        std::int32_t name = -1;
        std::vector<std::pair<std::uint8_t, std::int32_t>> children {};
    };

    std::int32_t child(std::int32_t node, std::uint8_t byte) const;

    // Most positions fail on their first byte; the root answers that from a table.
    std::array<std::int32_t, 256> rootChildren_ {};
    std::vector<Node> nodes_;
};

} // namespace vellory
