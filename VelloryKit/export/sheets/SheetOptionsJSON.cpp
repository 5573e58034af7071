/*
 * Converts sheet options to and from their saved JSON object. Writing stores the plain choices
 * every time and the optional ones only when set, so an absent key reads back as automatic.
 * Reading goes through small helpers that turn an unusable value into none, which the caller then
 * keeps or replaces with a default.
 */
#include "export/sheets/SheetOptionsJSON.h"

#include "model/file/JSONRecordError.h"
#include "model/file/KeyPath.h"

namespace vellory {
namespace {

// Gives none at whichever step fails: no such key, a value that is not a string, or a string
// outside the enum's table.
template<HasRawValues E> std::optional<E> readableCase(const JSONValue& object, std::string_view key)
{
    const JSONValue* raw = object.find(key);
    const std::string* text = raw ? raw->stringValue() : nullptr;
    return text ? fromRawValue<E>(*text) : std::nullopt;
}

std::optional<bool> readableBoolean(const JSONValue& object, std::string_view key)
{
    const JSONValue* raw = object.find(key);
    return raw ? raw->boolValue() : std::nullopt;
}

} // namespace

JSONValue toJSON(const SheetOptions& options)
{
    JSONValue::Object object {
        {"binding", JSONValue(rawValue(options.binding))},
        {"lastSignature", JSONValue(rawValue(options.lastSignature))},
        {"duplex", JSONValue(rawValue(options.duplex))},
        {"creep", options.creep},
        {"instructions", options.instructions},
    };
    if (options.sheetSize)
        object.emplace("sheetSize", JSONValue(rawValue(*options.sheetSize)));
    if (options.sheetsPerSignature)
        object.emplace("sheetsPerSignature", *options.sheetsPerSignature);
    if (options.collationMarks)
        object.emplace("collationMarks", *options.collationMarks);
    return object;
}

template<> SheetOptions recordFromJSON<SheetOptions>(const JSONValue& value, std::string_view path)
{
    if (!value.objectValue())
        throw JSONRecordError(KeyPath(path).describe("Sheet options must be a JSON object."));
    // Fallbacks come from a default-constructed value, so changing an initializer in SheetOptions
    // also changes what incomplete saved options mean.
    const SheetOptions defaults;
    SheetOptions options;
    options.sheetSize = readableCase<SheetSize>(value, "sheetSize");
    options.binding = readableCase<BindingStyle>(value, "binding").value_or(defaults.binding);
    // The number is kept as saved, even outside 1 to 8; it is clamped only when signatures are
    // sized.
    if (const JSONValue* sheets = value.find("sheetsPerSignature"))
        options.sheetsPerSignature = sheets->intValue();
    options.lastSignature
        = readableCase<LastSignature>(value, "lastSignature").value_or(defaults.lastSignature);
    options.duplex = readableCase<DuplexMode>(value, "duplex").value_or(defaults.duplex);
    options.creep = readableBoolean(value, "creep").value_or(defaults.creep);
    options.collationMarks = readableBoolean(value, "collationMarks");
    options.instructions = readableBoolean(value, "instructions").value_or(defaults.instructions);
    return options;
}

} // namespace vellory
