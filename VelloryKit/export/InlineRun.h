#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vellory {

// One stretch of a block's text in one style. Block texts mark bold and italic with inline
// asterisks (*italic*, **bold**, ***both***); every writer renders the runs this parser finds.
struct InlineRun {
    std::string text;
    bool bold = false;
    bool italic = false;

    bool operator==(const InlineRun&) const = default;

    // The styled runs of a marked-up text, adjacent runs of one style merged; none for an empty text.
    static std::vector<InlineRun> parse(std::string_view text);
    // The text without its marks.
    static std::string plainText(std::string_view text);
};

} // namespace vellory
