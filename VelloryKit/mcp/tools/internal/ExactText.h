#pragma once

#include "platform/text/TextFinder.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace vellory {

// Occurrences of a passage quoted from a text, as a model quotes it to change or split a block:
// exact and case-sensitive, but compared whole user-perceived character by whole character, with
// canonically equivalent spellings equal (a decomposed é finds a composed one, an e never matches
// the start of an é). Linear in the text and the passage together.
struct ExactText {
    enum class Overlap { skip, count };

    // At most `limit` occurrences in order, in byte ranges of the text. With skip, the search goes
    // on after the end of each occurrence; with count, from the character after its start.
    static std::vector<TextOccurrence> occurrences(
        std::string_view text, std::string_view passage, Overlap overlap, std::size_t limit);
};

} // namespace vellory
