/*
 * Builds, saves and restores the options of an export, and applies the presets that set several of
 * them at once. Saving goes through json into the user defaults under a key made from the project
 * ID; loading goes back through fromSavedJSON and falls back to the defaults of the project's
 * kind. Applying a preset and recognising one share the same code, since matchingPreset applies
 * each preset to a copy and compares. A new field needs a line in both json and fromSavedJSON, or
 * it is lost between runs.
 */
#include "export/ExportOptions.h"

#include "export/sheets/SheetOptionsJSON.h"
#include "model/file/JSONRecordError.h"
#include "model/file/RecordReader.h"
#include "platform/files/FileError.h"
#include "platform/UserDefaults.h"

#include <cmath>

namespace vellory {

namespace {

// The looked-up part of a preset. The heading font, page numbers, page breaks and running header
// are set by apply itself.
struct PresetLook {
    ExportFont font;
    std::int64_t fontSize;
    ExportLineSpacing lineSpacing;
    ExportParagraphStyle paragraphStyle;
    bool justified;
    double marginMM;
    std::optional<PageSize> pageSize; // none leaves the page size as it is
};

constexpr PresetLook lookOf(ExportPreset preset)
{
    // The values are positional, so they must follow the order of PresetLook's fields; the bool is
    // justified and the number after it is the margin.
    switch (preset) {
    case ExportPreset::standard:
        return {ExportFont::timesNewRoman, 12, ExportLineSpacing::standard, ExportParagraphStyle::spaced,
            false, 25, std::nullopt};
    case ExportPreset::manuscript:
        return {ExportFont::timesNewRoman, 12, ExportLineSpacing::double_, ExportParagraphStyle::indented,
            false, 25, std::nullopt};
    case ExportPreset::paperback:
        return {ExportFont::palatino, 11, ExportLineSpacing::standard, ExportParagraphStyle::indented, true,
            18, PageSize::a5};
    case ExportPreset::largePrint:
        return {ExportFont::georgia, 18, ExportLineSpacing::oneAndHalf, ExportParagraphStyle::spaced, false,
            25, std::nullopt};
    }
    // For a value that names no case. The call ends at once because standard has a case of its
    // own.
    return lookOf(ExportPreset::standard);
}

} // namespace

ExportOptions ExportOptions::defaults(ProjectKind kind)
{
    ExportOptions options;
    // The standard preset needs no applying because the field defaults already equal its look. A
    // children's book gets largePrint here and so starts with Georgia 18. If a field default
    // changes, this shortcut and the standard look must be kept in step.
    if (const ExportPreset preset = suggestedPreset(kind); preset != ExportPreset::standard)
        options.apply(preset);
    return options;
}

std::string ExportOptions::userDefaultsKey(std::string_view projectID)
{
    return "exportOptions." + std::string(projectID);
}

// The defaults are used in two cases: nothing is saved under the key, or what is saved cannot be
// read as options.
ExportOptions ExportOptions::load(
    std::string_view projectID, ProjectKind kind, const UserDefaults& userDefaults)
{
    const std::optional<JSONValue> saved = userDefaults.value(userDefaultsKey(projectID));
    if (!saved)
        return defaults(kind);
    // Saved options are the author's choice: the kind's preset is never applied over them.
    return fromSavedJSON(*saved).value_or(defaults(kind));
}

// When the margin is not finite nothing is written, so options saved earlier stay and are what the
// next load returns.
void ExportOptions::save(std::string_view projectID, UserDefaults& userDefaults) const
{
    // JSON has no form for a margin that is not a number.
    if (!std::isfinite(marginMM))
        return;
    try {
        userDefaults.set(userDefaultsKey(projectID), json());
    } catch (const FileError&) {
        // The options stay in the user defaults in memory and reach the file with the next change;
        // a failed export-options save is not worth interrupting an export that succeeded.
    }
}

void ExportOptions::apply(ExportPreset preset)
{
    const PresetLook look = lookOf(preset);
    // Headings go back to following the body font. As a result, options with a separate heading
    // font match no preset.
    headingFont = std::nullopt;
    pageNumbers = true;
    pageBreaks = true;
    runningHeader = preset == ExportPreset::manuscript;
    font = look.font;
    fontSize = look.fontSize;
    lineSpacing = look.lineSpacing;
    paragraphStyle = look.paragraphStyle;
    justified = look.justified;
    marginMM = look.marginMM;
    // Only paperback names a page size. Going from paperback to standard therefore keeps A5, while
    // the margin returns from 18 to 25 mm.
    if (look.pageSize)
        pageSize = *look.pageSize;
}

std::optional<ExportPreset> ExportOptions::matchingPreset() const
{
    for (const ExportPreset preset : allCases<ExportPreset>()) {
        // The whole record can be compared because apply leaves content, format and print form
        // alone, so those are equal in the copy and only the preset's own fields decide. Palatino
        // 11 on A5 with the other paperback values gives paperback; changing only the margin to 20
        // mm gives none.
        ExportOptions applied = *this;
        applied.apply(preset);
        if (applied == *this)
            return preset;
    }
    return std::nullopt;
}

JSONValue ExportOptions::json() const
{
    JSONValue::Object object {
        {"format", rawValue(format)},
        {"titlePage", titlePage},
        {"includeSynopses", includeSynopses},
        {"includeIllustrations", includeIllustrations},
        {"includeNotes", includeNotes},
        {"pageSize", rawValue(pageSize)},
        {"marginMM", marginMM},
        {"font", rawValue(font)},
        {"fontSize", fontSize},
        {"lineSpacing", rawValue(lineSpacing)},
        {"paragraphStyle", rawValue(paragraphStyle)},
        {"justified", justified},
        {"pageNumbers", pageNumbers},
        {"runningHeader", runningHeader},
        {"pageBreaks", pageBreaks},
        {"printAs", rawValue(printAs)},
        {"sheets", toJSON(sheets)},
    };
    // An absent key stands for none, which is also how fromSavedJSON reads it.
    if (sectionID)
        object.emplace("sectionID", *sectionID);
    if (headingFont)
        object.emplace("headingFont", rawValue(*headingFont));
    return object;
}

std::optional<ExportOptions> ExportOptions::fromSavedJSON(const JSONValue& value)
{
    if (value.objectValue() == nullptr)
        return std::nullopt;
    // A value of the wrong type does not stop the reading here; the reader remembers it, and
    // failed() is asked once the keys have been read. A missing key just takes its fallback.
    const RecordReader reader(value, KeyPath(), RecordReader::Reading::lenient);
    // Enumeration values this version does not know take their defaults without spoiling the rest.
    const auto enumeration = [&]<class E>(std::string_view key, E fallback) {
        return reader.enumerationIfReadable<E>(key).value_or(fallback);
    };
    ExportOptions options; // every fallback below is a field's default
    options.format = enumeration("format", options.format);
    options.sectionID = reader.optionalString("sectionID");
    options.titlePage = reader.boolean("titlePage", options.titlePage);
    options.includeSynopses = reader.boolean("includeSynopses", options.includeSynopses);
    options.includeIllustrations = reader.boolean("includeIllustrations", options.includeIllustrations);
    options.includeNotes = reader.boolean("includeNotes", options.includeNotes);
    options.pageSize = enumeration("pageSize", options.pageSize);
    options.marginMM = reader.number("marginMM", options.marginMM);
    options.font = enumeration("font", options.font);
    // There is no fallback font: a missing or unknown name gives none, so headings use the body
    // font.
    options.headingFont = reader.enumerationIfReadable<ExportFont>("headingFont");
    options.fontSize = reader.integer("fontSize", options.fontSize);
    options.lineSpacing = enumeration("lineSpacing", options.lineSpacing);
    options.paragraphStyle = enumeration("paragraphStyle", options.paragraphStyle);
    options.justified = reader.boolean("justified", options.justified);
    options.pageNumbers = reader.boolean("pageNumbers", options.pageNumbers);
    options.runningHeader = reader.boolean("runningHeader", options.runningHeader);
    options.pageBreaks = reader.boolean("pageBreaks", options.pageBreaks);
    options.printAs = enumeration("printAs", options.printAs);
    // The sheet options are read as a record of their own, so errors in them reset only the sheets
    // and the other options survive.
    if (const JSONValue* sheets = reader.find("sheets")) {
        try {
            options.sheets = recordFromJSON<SheetOptions>(*sheets, "sheets");
        } catch (const JSONRecordError&) {
            options.sheets = SheetOptions {};
        }
    }
    if (reader.failed())
        return std::nullopt;
    // Options saved before the running header could be chosen had it only with the manuscript look.
    if (!reader.has("runningHeader")) {
        // The header is switched on in a copy first because applying manuscript sets it, and
        // without that the comparison could never succeed. Times New Roman 12, double spaced,
        // indented, with 25 mm margins and the other manuscript values, gets the header; the same
        // options at 13 points do not.
        ExportOptions withHeader = options;
        withHeader.runningHeader = true;
        options.runningHeader = withHeader.matchingPreset() == ExportPreset::manuscript;
    }
    return options;
}

} // namespace vellory
