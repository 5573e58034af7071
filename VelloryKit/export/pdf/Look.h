#pragma once

#include "export/ExportOptions.h"
#include "export/pdf/FontSpec.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vellory::PDFRenderer {

// The type of a book, derived once from the export options: families, the scale every point value
// of the styles is multiplied by, line spacing and paragraph separation.
struct Look {
    std::string family; // body text, running heads and folios
    std::string headingFamily; // headings and the title page
    double scale = 1; // body size ÷ 12
    double lineHeight = 1.25; // line-height multiple of body text
    bool indented = false; // paragraphs separated by a first-line indent rather than by space
    bool justified = false;

    static Look fromOptions(const ExportOptions& options);

    // A style's size at this look: points × scale, rounded to the nearest half point.
    double size(double points) const;
    // The size at scale 1 of a heading of the level (clamped to 1…6).
    static double headingFactor(std::int64_t level);
    // The styled font rule every builder of styled text follows.
    FontSpec font(std::string_view fontFamily, double pointSize, bool bold, bool italic) const;

    friend bool operator==(const Look&, const Look&) = default;
};

} // namespace vellory::PDFRenderer
