/*
 * Supplies the word lists for enumeration parameters by reading them from the RawValues tables of
 * the model and export enumerations. The named methods are thin instantiations of one template, so
 * the words and their order come from the tables and nothing is listed by hand here. Changing a
 * raw value therefore changes what the tools offer.
 */
#include "mcp/tools/ParameterValues.h"

#include "export/ExportFont.h"
#include "export/ExportFormat.h"
#include "export/ExportLineSpacing.h"
#include "export/ExportPreset.h"
#include "export/PageSize.h"
#include "export/sheets/DuplexMode.h"
#include "export/sheets/SheetSize.h"
#include "model/records/ManuscriptKinds.h"
#include "model/records/SectionLayout.h"

namespace vellory {

namespace {

// Walks the enumeration's cases, so a case added there is offered here too.
template<HasRawValues E> std::vector<std::string> rawValuesOf()
{
    // The words are copied into strings the caller owns, in table order; the enumeration value
    // beside each is not needed.
    std::vector<std::string> values;
    for (const auto& [value, raw] : RawValues<E>::table)
        values.emplace_back(raw);
    return values;
}

} // namespace

// PictureTools appends "project" to this list for set_block_image. Each call builds a new vector,
// so that leaves the plain list for insert_illustration as it is.
std::vector<std::string> ParameterValues::pictureShapeValues()
{
    return rawValuesOf<PictureShape>();
}
std::vector<std::string> ParameterValues::blockKindValues()
{
    return rawValuesOf<BlockKind>();
}
std::vector<std::string> ParameterValues::textPositionValues()
{
    return rawValuesOf<TextPosition>();
}
std::vector<std::string> ParameterValues::sectionKindValues()
{
    return rawValuesOf<SectionKind>();
}
std::vector<std::string> ParameterValues::sectionStatusValues()
{
    return rawValuesOf<SectionStatus>();
}
std::vector<std::string> ParameterValues::layoutKindValues()
{
    return rawValuesOf<LayoutKind>();
}
std::vector<std::string> ParameterValues::pageSizeValues()
{
    return rawValuesOf<PageSize>();
}
std::vector<std::string> ParameterValues::exportPresetValues()
{
    return rawValuesOf<ExportPreset>();
}
std::vector<std::string> ParameterValues::exportFontValues()
{
    return rawValuesOf<ExportFont>();
}
std::vector<std::string> ParameterValues::lineSpacingValues()
{
    return rawValuesOf<ExportLineSpacing>();
}
std::vector<std::string> ParameterValues::sheetSizeValues()
{
    return rawValuesOf<SheetSize>();
}
std::vector<std::string> ParameterValues::duplexValues()
{
    return rawValuesOf<DuplexMode>();
}
std::vector<std::string> ParameterValues::projectKindValues()
{
    return rawValuesOf<ProjectKind>();
}
std::vector<std::string> ParameterValues::entryKindValues()
{
    return rawValuesOf<EntryKind>();
}
std::vector<std::string> ParameterValues::exportFormatValues()
{
    return rawValuesOf<ExportFormat>();
}

// Unlike the others, this takes its words from the caller and keeps them in the order given.
std::vector<std::string> ParameterValues::valuePair(std::string first, std::string second)
{
    return {std::move(first), std::move(second)};
}

} // namespace vellory
