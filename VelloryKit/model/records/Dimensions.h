#pragma once

namespace vellory {

// Width and height of a page or sheet, in whichever unit the caller names.
struct Dimensions {
    double width = 0;
    double height = 0;

    friend bool operator==(const Dimensions&, const Dimensions&) = default;
};

} // namespace vellory
