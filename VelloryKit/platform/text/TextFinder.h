#pragma once

#include "platform/text/FoldedText.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vellory {

// The byte range of an occurrence in UTF-8 text, on grapheme-cluster boundaries.
struct TextOccurrence {
    std::size_t start = 0;
    std::size_t end = 0;

    friend bool operator==(const TextOccurrence&, const TextOccurrence&) = default;
};

// Finds a query in texts without regard to letter case or diacritics, the same on every machine:
// both sides are compared in a folded form (canonical decomposition, full Unicode case folding,
// nonspacing diacritical marks dropped), and an occurrence is mapped back to the original text,
// widened to whole user-perceived characters. Folding the query once serves any number of texts.
class TextFinder {
public:
    explicit TextFinder(std::string_view query);

    // The first occurrence; an empty query (or one of diacritics only) occurs nowhere.
    std::optional<TextOccurrence> find(std::string_view text) const;
    // The same, found sooner where more is known of the text: that it is ASCII, or its folded form
    // (made from that very text), as a block's text keeps them.
    std::optional<TextOccurrence> findInASCII(std::string_view text) const;
    std::optional<TextOccurrence> find(std::string_view text, const FoldedText& folded) const;

private:
    std::string foldedQuery_;
    // A folded query outside ASCII cannot occur in ASCII text.
    bool queryIsASCII_ = false;
};

} // namespace vellory
