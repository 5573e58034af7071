#include "export/ExportOptions.h"

#include "export/sheets/SheetOptionsJSON.h"
#include "model/JSONRecordError.h"
#include "platform/FileError.h"
#include "platform/UserDefaults.h"

#include <cmath>

namespace vellory {

namespace {

// Reads the saved keys one by one, remembering whether any had the wrong type.
class LenientReader {
public:
    explicit LenientReader(const JSONValue& object)
        : object_(object)
    {
    }

    bool failed() const { return failed_; }
    bool has(std::string_view key) const { return object_.find(key) != nullptr; }

    // Missing, null, mistyped or naming no case: none, or the fallback.
    template<class E> std::optional<E> optionalEnumeration(std::string_view key) const
    {
        const JSONValue* value = present(key);
        if (value == nullptr || value->stringValue() == nullptr)
            return std::nullopt;
        return fromRawValue<E>(*value->stringValue());
    }
    template<class E> E enumeration(std::string_view key, E fallback) const
    {
        return optionalEnumeration<E>(key).value_or(fallback);
    }

    // The value of a key that is there and not null.
    const JSONValue* present(std::string_view key) const
    {
        const JSONValue* value = object_.find(key);
        return value == nullptr || value->isNull() ? nullptr : value;
    }

    // Missing or null: the fallback; any other type fails the record.
    bool boolean(std::string_view key, bool fallback) { return read(key, fallback, &JSONValue::boolValue); }
    double number(std::string_view key, double fallback)
    {
        return read(key, fallback, &JSONValue::doubleValue);
    }
    std::int64_t integer(std::string_view key, std::int64_t fallback)
    {
        return read(key, fallback, &JSONValue::intValue);
    }
    std::optional<std::string> optionalString(std::string_view key)
    {
        const JSONValue* value = present(key);
        if (value == nullptr)
            return std::nullopt;
        if (value->stringValue() == nullptr) {
            failed_ = true;
            return std::nullopt;
        }
        return *value->stringValue();
    }

private:
    template<class T> T read(std::string_view key, T fallback, std::optional<T> (JSONValue::*get)() const)
    {
        const JSONValue* value = present(key);
        if (value == nullptr)
            return fallback;
        const std::optional<T> read = (value->*get)();
        if (!read)
            failed_ = true;
        return read.value_or(fallback);
    }

    const JSONValue& object_;
    bool failed_ = false;
};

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
    return lookOf(ExportPreset::standard);
}

} // namespace

ExportOptions ExportOptions::defaults(ProjectKind kind)
{
    ExportOptions options;
    if (const ExportPreset preset = suggestedPreset(kind); preset != ExportPreset::standard)
        options.apply(preset);
    return options;
}

std::string ExportOptions::userDefaultsKey(std::string_view projectID)
{
    return "exportOptions." + std::string(projectID);
}

ExportOptions ExportOptions::load(
    std::string_view projectID, ProjectKind kind, const UserDefaults& userDefaults)
{
    const std::optional<JSONValue> saved = userDefaults.value(userDefaultsKey(projectID));
    if (!saved)
        return defaults(kind);
    // Saved options are the author's choice: the kind's preset is never applied over them.
    return fromSavedJSON(*saved).value_or(defaults(kind));
}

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
    if (look.pageSize)
        pageSize = *look.pageSize;
}

std::optional<ExportPreset> ExportOptions::matchingPreset() const
{
    for (const ExportPreset preset : allCases<ExportPreset>()) {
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
    LenientReader reader(value);
    ExportOptions options; // every fallback below is a field's default
    options.format = reader.enumeration("format", options.format);
    options.sectionID = reader.optionalString("sectionID");
    options.titlePage = reader.boolean("titlePage", options.titlePage);
    options.includeSynopses = reader.boolean("includeSynopses", options.includeSynopses);
    options.includeIllustrations = reader.boolean("includeIllustrations", options.includeIllustrations);
    options.includeNotes = reader.boolean("includeNotes", options.includeNotes);
    options.pageSize = reader.enumeration("pageSize", options.pageSize);
    options.marginMM = reader.number("marginMM", options.marginMM);
    options.font = reader.enumeration("font", options.font);
    options.headingFont = reader.optionalEnumeration<ExportFont>("headingFont");
    options.fontSize = reader.integer("fontSize", options.fontSize);
    options.lineSpacing = reader.enumeration("lineSpacing", options.lineSpacing);
    options.paragraphStyle = reader.enumeration("paragraphStyle", options.paragraphStyle);
    options.justified = reader.boolean("justified", options.justified);
    options.pageNumbers = reader.boolean("pageNumbers", options.pageNumbers);
    options.runningHeader = reader.boolean("runningHeader", options.runningHeader);
    options.pageBreaks = reader.boolean("pageBreaks", options.pageBreaks);
    options.printAs = reader.enumeration("printAs", options.printAs);
    if (const JSONValue* sheets = reader.present("sheets")) {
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
        ExportOptions withHeader = options;
        withHeader.runningHeader = true;
        options.runningHeader = withHeader.matchingPreset() == ExportPreset::manuscript;
    }
    return options;
}

} // namespace vellory
