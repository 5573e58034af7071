/*
 * Turns the export options into a book's type measures. The body size becomes one scale, and point
 * values pass through it in size(): at scale 1.25 a level 2 heading is 17 × 1.25 = 21.25, set at
 * 21.5.
 */
#include "export/pdf/Look.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vellory::PDFRenderer {

Look Look::fromOptions(const ExportOptions& options)
{
    Look look;
    look.family = std::string(familyName(options.font));
    look.headingFamily = std::string(familyName(options.headingFont.value_or(options.font)));
    // Clamped before the division, so an out-of-range size never reaches the scale.
    look.scale = static_cast<double>(ExportOptions::fontSizeRange.clamp(options.fontSize)) / 12;
    look.lineHeight = multiple(options.lineSpacing);
    look.indented = options.paragraphStyle == ExportParagraphStyle::indented;
    look.justified = options.justified;
    return look;
}

double Look::size(double points) const
{
    // std::round takes halves away from zero, so 18.75 points become 19.
    return std::round(2 * points * scale) / 2;
}

double Look::headingFactor(std::int64_t level)
{
    static constexpr std::array<double, 6> sizes {22, 17, 14, 12, 12, 12};
    // Clamping comes before the cast, as level 0 would otherwise wrap to a huge index.
    return sizes[static_cast<std::size_t>(std::clamp<std::int64_t>(level, 1, 6) - 1)];
}

FontSpec Look::font(std::string_view fontFamily, double pointSize, bool bold, bool italic) const
{
    return {std::string(fontFamily), pointSize, bold, italic};
}

} // namespace vellory::PDFRenderer
