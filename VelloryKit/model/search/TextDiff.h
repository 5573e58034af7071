#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The word-level difference between a suggestion's original text and its proposal, as the review
// cards show it: unchanged stretches, removed words and added words. Texts are split into words
// (letters and numbers, with apostrophes inside and at the end), runs of whitespace and single
// other characters; the whitespace travels inside the segments, so joining the unchanged and
// removed segments gives the original back, and joining the unchanged and added ones the proposal.
namespace vellory::TextDiff {

enum class Kind { same, removed, added };

struct Segment {
    Kind kind = Kind::same;
    std::string text {};

    friend bool operator==(const Segment& a, const Segment& b);
};

// Middles (what remains after the shared leading and trailing tokens) whose token counts multiply
// to more than this are shown as one removal and one addition instead of being compared.
inline constexpr std::int64_t maximumComparedPairs = 4'000'000;

// Empty when both texts are empty.
std::vector<Segment> diff(std::string_view original, std::string_view proposed);

} // namespace vellory::TextDiff
