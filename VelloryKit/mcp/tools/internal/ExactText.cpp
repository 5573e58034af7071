#include "mcp/tools/internal/ExactText.h"

#include "platform/text/Graphemes.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <string>

namespace vellory {

namespace {

// Plain ASCII without carriage returns holds one character per byte, and no byte combines with
// its neighbours, so bytes can be compared as they are.
bool isSimple(std::string_view text)
{
    return std::all_of(
        text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != '\r'; });
}

// Knuth-Morris-Pratt over any sequence of comparable units: every match in order, never looking
// at a unit of the text twice.
template<class Units, class Report>
void matchUnits(const Units& text, const Units& pattern, ExactText::Overlap overlap, Report report)
{
    const std::size_t m = pattern.size();
    std::vector<std::size_t> fallback(m, 0);
    for (std::size_t i = 1, k = 0; i < m; ++i) {
        while (k > 0 && !(pattern[i] == pattern[k]))
            k = fallback[k - 1];
        if (pattern[i] == pattern[k])
            ++k;
        fallback[i] = k;
    }
    for (std::size_t i = 0, k = 0; i < text.size(); ++i) {
        while (k > 0 && !(text[i] == pattern[k]))
            k = fallback[k - 1];
        if (text[i] == pattern[k])
            ++k;
        if (k == m) {
            if (!report(i + 1 - m, i + 1))
                return;
            k = overlap == ExactText::Overlap::count ? fallback[k - 1] : 0;
        }
    }
}

struct Clusters {
    std::vector<std::string> units;
    std::vector<std::size_t> starts;
};

// Each user-perceived character in its composed form, beside where it starts in the text.
Clusters clustersOf(std::string_view text)
{
    Clusters clusters;
    const std::vector<std::size_t> boundaries = graphemes::boundaries(text);
    for (std::size_t i = 0; i + 1 < boundaries.size(); ++i) {
        const std::string_view cluster = text.substr(boundaries[i], boundaries[i + 1] - boundaries[i]);
        clusters.units.push_back(cluster.size() == 1 ? std::string(cluster) : text::nfc(cluster));
        clusters.starts.push_back(boundaries[i]);
    }
    clusters.starts.push_back(text.size());
    return clusters;
}

} // namespace

std::vector<TextOccurrence> ExactText::occurrences(
    std::string_view text, std::string_view passage, Overlap overlap, std::size_t limit)
{
    std::vector<TextOccurrence> found;
    if (passage.empty() || limit == 0)
        return found;
    if (isSimple(text) && isSimple(passage)) {
        matchUnits(text, passage, overlap, [&](std::size_t start, std::size_t end) {
            found.push_back({start, end});
            return found.size() < limit;
        });
        return found;
    }
    const Clusters haystack = clustersOf(text);
    const Clusters needle = clustersOf(passage);
    matchUnits(haystack.units, needle.units, overlap, [&](std::size_t first, std::size_t last) {
        found.push_back({haystack.starts[first], haystack.starts[last]});
        return found.size() < limit;
    });
    return found;
}

} // namespace vellory
