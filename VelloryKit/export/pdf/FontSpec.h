#pragma once

#include <string>

namespace vellory::PDFRenderer {

// A font as styled text asks for it: a family name as the author chose it (an export font's
// family), a size in points and the two traits. The text engine turns it into an installed face;
// a trait the family has no face for is dropped rather than faked.
struct FontSpec {
    std::string family;
    double size = 12;
    bool bold = false;
    bool italic = false;

    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

} // namespace vellory::PDFRenderer
