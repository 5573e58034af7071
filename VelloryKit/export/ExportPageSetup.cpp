/*
 * Converts between export paper sizes and page trims, and makes a page setup out of export options
 * alone. The paper sizes map one to one onto named trims, but a custom trim has no paper size, so
 * only the way back can give none.
 */
#include "export/ExportPageSetup.h"

namespace vellory {

TrimSize trimSizeFromPageSize(PageSize size)
{
    switch (size) {
    case PageSize::a4:
        return TrimSize::a4;
    case PageSize::letter:
        return TrimSize::letter;
    case PageSize::a5:
        return TrimSize::a5;
    }
    return TrimSize::a4;
}

std::optional<PageSize> pageSizeFromTrimSize(const TrimSize& trim)
{
    switch (trim.name) {
    case TrimSize::Name::a4:
        return PageSize::a4;
    case TrimSize::Name::a5:
        return PageSize::a5;
    case TrimSize::Name::letter:
        return PageSize::letter;
    case TrimSize::Name::custom:
        return std::nullopt;
    }
    return std::nullopt;
}

PageSetup pageSetupFromExportOptions(const ExportOptions& options)
{
    PageSetup setup;
    setup.trim = trimSizeFromPageSize(options.pageSize);
    // A margin of 25 mm on all four sides of A4, 210 mm wide, leaves 160 mm for text.
    setup.margins = Margins {options.marginMM, options.marginMM, options.marginMM, options.marginMM};
    setup.facingPages = false;
    setup.bleedMM = 0;
    setup.chaptersOpenRecto = false;
    setup.paperThicknessMM = 0.1;
    setup.layouts = {};
    return setup;
}

} // namespace vellory
