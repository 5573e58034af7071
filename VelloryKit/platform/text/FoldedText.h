#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vellory {

// How an ASCII byte folds: the letters A to Z made lower case, every other byte as it is.
constexpr char asciiFolded(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A text in the form searches compare without regard to letter case or diacritics (canonical
// decomposition, full Unicode case folding, nonspacing diacritical marks dropped), with the way
// back from each folded byte to the code point of the original text it came from. Made once for a
// text that is searched again and again (a block's text keeps its own), it lets each search scan
// folded bytes directly.
class FoldedText {
public:
    FoldedText() = default;
    explicit FoldedText(std::string_view text) { assign(text); }

    // Folds the text, reusing this one's storage.
    void assign(std::string_view text);

    std::string_view text() const { return text_; }
    // The byte index in the original text where the code point that gave the folded byte at `at`
    // starts.
    std::size_t origin(std::size_t at) const;

private:
    // A code point outside ASCII and the folded bytes it gave (none for a dropped mark); the ASCII
    // between two of them fold byte for byte.
    struct Piece {
        std::size_t foldedStart;
        std::size_t foldedEnd;
        std::size_t originalStart;
        std::size_t originalEnd;
    };

    std::string text_;
    std::vector<Piece> pieces_;
};

} // namespace vellory
