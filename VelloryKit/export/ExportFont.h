/*
 * Defines the choice of export fonts and maps each one, at compile time, to its raw name, its
 * title and its CSS font list. A new font needs an entry in the enum, the table, title() and
 * cssStack(); familyName() follows title() by itself.
 */
#pragma once

#include "model/file/RawValue.h"

#include <array>
#include <string_view>

namespace vellory {

// The fonts an export can be set in. The PDF and DOCX writers name the family as titled; the HTML
// and EPUB style sheets use the CSS stack, which falls back to faces a reader's system is likely to have.
enum class ExportFont {
    timesNewRoman,
    georgia,
    palatino,
    baskerville,
    charter,
    hoefler,
    helveticaNeue,
    arial,
    avenirNext,
    courierNew,
};

// The array size is written out, so it must grow with the table: a surplus row does not compile,
// while a size too large leaves rows that pair the first font with an empty name.
template<> struct RawValues<ExportFont> {
    static constexpr std::array<std::pair<ExportFont, std::string_view>, 10> table {{
        {ExportFont::timesNewRoman, "times_new_roman"},
        {ExportFont::georgia, "georgia"},
        {ExportFont::palatino, "palatino"},
        {ExportFont::baskerville, "baskerville"},
        {ExportFont::charter, "charter"},
        {ExportFont::hoefler, "hoefler"},
        {ExportFont::helveticaNeue, "helvetica_neue"},
        {ExportFont::arial, "arial"},
        {ExportFont::avenirNext, "avenir_next"},
        {ExportFont::courierNew, "courier_new"},
    }};
};

// Gives the name in plain form, without the quotes that the CSS list needs.
constexpr std::string_view title(ExportFont font)
{
    switch (font) {
    case ExportFont::timesNewRoman:
        return "Times New Roman";
    case ExportFont::georgia:
        return "Georgia";
    case ExportFont::palatino:
        return "Palatino";
    case ExportFont::baskerville:
        return "Baskerville";
    case ExportFont::charter:
        return "Charter";
    case ExportFont::hoefler:
        return "Hoefler Text";
    case ExportFont::helveticaNeue:
        return "Helvetica Neue";
    case ExportFont::arial:
        return "Arial";
    case ExportFont::avenirNext:
        return "Avenir Next";
    case ExportFont::courierNew:
        return "Courier New";
    }
    // Reached only by a value outside the enumerators, which gives an empty view.
    return {};
}

// Forwards to title(), so rewording a title also changes the family name.
constexpr std::string_view familyName(ExportFont font)
{
    return title(font);
}

// Each list ends in a generic family as the last resort. Names with spaces carry their own double
// quotes, so text placed in a double-quoted attribute would need them escaped.
constexpr std::string_view cssStack(ExportFont font)
{
    switch (font) {
    case ExportFont::timesNewRoman:
        return R"("Times New Roman", Times, serif)";
    case ExportFont::georgia:
        return R"(Georgia, "Times New Roman", serif)";
    case ExportFont::palatino:
        return R"(Palatino, "Palatino Linotype", "Book Antiqua", serif)";
    case ExportFont::baskerville:
        return R"(Baskerville, "Baskerville Old Face", Georgia, serif)";
    case ExportFont::charter:
        return R"(Charter, "Bitstream Charter", Georgia, serif)";
    case ExportFont::hoefler:
        return R"("Hoefler Text", Garamond, Georgia, serif)";
    case ExportFont::helveticaNeue:
        return R"("Helvetica Neue", Helvetica, Arial, sans-serif)";
    case ExportFont::arial:
        return R"(Arial, Helvetica, sans-serif)";
    case ExportFont::avenirNext:
        return R"("Avenir Next", Avenir, "Segoe UI", sans-serif)";
    case ExportFont::courierNew:
        return R"("Courier New", Courier, monospace)";
    }
    return {};
}

} // namespace vellory
