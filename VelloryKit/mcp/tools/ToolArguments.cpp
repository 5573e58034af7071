/*
 * Checks a tool call's JSON arguments against the declared parameters and gives handlers typed
 * access to them. validate() walks the whole value, going down into arrays and objects, and throws
 * ToolError at the first problem with the full path of the argument. The accessors are lenient
 * about kind: most report a value of the wrong kind as absent, so the precise refusals depend on
 * validate() having run first. Limits on numbers are not part of that check and are applied by the
 * range accessors.
 */
#include "mcp/tools/ToolArguments.h"

#include "mcp/tools/ToolError.h"
#include "model/records/NumberText.h"
#include "platform/json/JSONKindWord.h"
#include "platform/text/Joined.h"
#include "platform/text/Text.h"

#include <cmath>

namespace vellory {

namespace {

// Names the kind that was sent, not its content. It never returns, and checkValue relies on that:
// it uses its pointers right after this call without testing them again.
[[noreturn]] void refuseKind(std::string_view name, std::string_view expected, const JSONValue& value)
{
    throw ToolError::invalidArguments("Argument '" + std::string(name) + "' must be " + std::string(expected)
        + ", not " + std::string(jsonKindWord(value.kind())) + ".");
}

// A value outside the range as the refusal writes it: to one decimal, as sizes are shown, or with
// as many more decimals as it takes for the written value to stay outside the range and keep a
// digit of its own (0.04 against 0.05 is written 0.04, not 0; 60.04 against 60 not 60). So the
// sentence never names a value that was not sent as if it had been. Beyond whole numbers a double
// holds exactly, it is written short.
std::string outOfRangeText(double value, ClosedRange<double> range)
{
    // The bound lies just below 2^53, about 9.007e15, up to which a double holds each whole number
    // exactly.
    if (std::abs(value) < 9e15) {
        // Each pass tries one more decimal. For 60.004 against a highest of 60, one and two
        // decimals both round to 60, which is inside the range; the third gives 60.004 and is
        // returned.
        double scale = 1;
        for (int decimals = 1; decimals <= 17; ++decimals) {
            scale *= 10;
            // Halves away from zero, as sizes are rounded everywhere they are shown.
            const double rounded = std::round(value * scale) / scale;
            // A result of 0 is accepted only if the value really is 0. Any other value that rounds
            // to 0 goes on to the next decimal, even when 0 lies outside the range.
            if (!range.contains(rounded) && (rounded != 0 || value == 0))
                return formatNumber(rounded, decimals);
        }
    }
    // Very small values end up here too: 1e-20 still rounds to 0 at 17 decimals.
    return JSONValue(value).compactText();
}

} // namespace

// The accessors below reach the arguments through this function, so a JSON null counts as left out
// for all of them. The pointer leads into the arguments themselves and is valid only as long as
// they are.
const JSONValue* ToolArguments::value(std::string_view key) const
{
    const auto found = raw_->find(key);
    if (found == raw_->end() || found->second.isNull())
        return nullptr;
    return &found->second;
}

const std::string* ToolArguments::string(std::string_view key) const
{
    const JSONValue* found = value(key);
    return found ? found->stringValue() : nullptr;
}

// Absent, null and values that are not booleans all give false. Use boolean() where an absent flag
// must be told from false.
bool ToolArguments::isTrue(std::string_view key) const
{
    const JSONValue* found = value(key);
    return found && found->boolValue() == true;
}

std::string ToolArguments::requiredString(std::string_view key) const
{
    const std::string* text = string(key);
    // A value that is not a string is reported as missing here as well; validate() is what names
    // the wrong kind.
    if (!text)
        throw ToolError::invalidArguments("Missing required argument '" + std::string(key) + "'.");
    return *text;
}

std::string ToolArguments::nonEmptyString(std::string_view key) const
{
    const std::string text = requiredString(key);
    const std::string_view trimmed = text::trimWhitespaceAndNewlines(text);
    if (trimmed.empty())
        throw ToolError::invalidArguments("Argument '" + std::string(key) + "' must not be empty.");
    // The caller gets the trimmed text, so " Ann " becomes "Ann". It must be copied, because
    // trimmed is a view of a local string.
    return std::string(trimmed);
}

// An absent list gives nullopt and an empty one gives an empty vector, so a caller can tell "leave
// as is" from "clear". Elements that are not strings are skipped: ["a", 3] gives just "a".
std::optional<std::vector<std::string>> ToolArguments::stringList(std::string_view key) const
{
    const JSONValue* found = value(key);
    const JSONValue::Array* array = found ? found->arrayValue() : nullptr;
    if (!array)
        return std::nullopt;
    std::vector<std::string> strings;
    for (const JSONValue& element : *array) {
        if (const std::string* text = element.stringValue())
            strings.push_back(*text);
    }
    return strings;
}

std::optional<bool> ToolArguments::boolean(std::string_view key) const
{
    const JSONValue* found = value(key);
    return found ? found->boolValue() : std::nullopt;
}

std::optional<std::int64_t> ToolArguments::integer(std::string_view key) const
{
    const JSONValue* found = value(key);
    return found ? found->intValue() : std::nullopt;
}

// An absent number is returned as nullopt without complaint; only a number that was sent can be
// out of range.
std::optional<double> ToolArguments::numberInRange(std::string_view key, ClosedRange<double> range) const
{
    const JSONValue* found = value(key);
    const std::optional<double> number = found ? found->doubleValue() : std::nullopt;
    if (number && !range.contains(*number))
        throw ToolError::invalidArguments("Argument '" + std::string(key) + "' must be between "
            + formatNumber(range.lowest) + " and " + formatNumber(range.highest) + "; got "
            + outOfRangeText(*number, range) + ".");
    return number;
}

std::optional<std::int64_t> ToolArguments::integerInRange(
    std::string_view key, ClosedRange<std::int64_t> range) const
{
    const std::optional<std::int64_t> number = integer(key);
    if (number && !range.contains(*number))
        throw ToolError::invalidArguments("Argument '" + std::string(key) + "' must be between "
            + std::to_string(range.lowest) + " and " + std::to_string(range.highest) + "; got "
            + std::to_string(*number) + ".");
    return number;
}

void ToolArguments::validate(const JSONValue& arguments, const std::vector<Param>& params)
{
    const JSONValue::Object* members = arguments.objectValue();
    if (!members)
        throw ToolError::invalidArguments(
            "Arguments must be a JSON object, not " + std::string(jsonKindWord(arguments.kind())) + ".");
    validateMembers(*members, params, "");
}

// Unknown names are checked before missing ones. If block_id is misspelt as blok_id, the caller is
// told about blok_id and shown the valid names, not merely that block_id is missing.
void ToolArguments::validateMembers(
    const JSONValue::Object& members, const std::vector<Param>& params, std::string_view prefix)
{
    // The map is sorted by key, so the first unknown key in plain string order is named.
    for (const auto& [key, value] : members) {
        bool declared = false;
        for (const Param& param : params)
            declared = declared || param.name == key;
        if (!declared) {
            std::vector<std::string> names;
            for (const Param& param : params)
                names.push_back(param.name);
            throw ToolError::invalidArguments("Unknown argument '" + std::string(prefix) + key
                + "'. Valid arguments: " + (names.empty() ? std::string("none") : joined(names, ", ")) + ".");
        }
    }
    for (const Param& param : params) {
        const std::string name = std::string(prefix) + param.name;
        const auto found = members.find(param.name);
        // A null member is treated as in value(): it passes for an optional parameter and counts
        // as missing for a required one.
        if (found != members.end() && !found->second.isNull())
            checkValue(found->second, param.type, name);
        else if (param.required)
            throw ToolError::invalidArguments("Missing required argument '" + name + "'.");
    }
}

// Calls itself for array elements and, through validateMembers, for object members, extending the
// name on the way down. A bad title in the third element of beats is reported as beats[2].title.
void ToolArguments::checkValue(const JSONValue& value, const ParamType& type, std::string_view name)
{
    switch (type.kind()) {
    case ParamType::Kind::string:
        if (!value.stringValue())
            refuseKind(name, "a string", value);
        return;
    case ParamType::Kind::integer:
        if (!value.intValue())
            refuseKind(name, "an integer", value);
        return;
    case ParamType::Kind::number:
        if (!value.doubleValue())
            refuseKind(name, "a number", value);
        return;
    case ParamType::Kind::boolean:
        if (!value.boolValue())
            refuseKind(name, "true or false", value);
        return;
    case ParamType::Kind::enumeration: {
        const std::string* text = value.stringValue();
        if (!text)
            refuseKind(name, "one of " + joined(type.values(), ", "), value);
        // The match is exact, including case.
        for (const std::string& allowed : type.values()) {
            if (*text == allowed)
                return;
        }
        throw ToolError::invalidArguments("Argument '" + std::string(name) + "' must be one of "
            + joined(type.values(), ", ") + "; got '" + *text + "'.");
    }
    case ParamType::Kind::array: {
        const JSONValue::Array* elements = value.arrayValue();
        if (!elements)
            refuseKind(name, "an array", value);
        // Elements are checked directly, so a null among them is not excused as a null member
        // would be. The first bad element ends the check.
        for (std::size_t index = 0; index < elements->size(); ++index)
            checkValue((*elements)[index], type.element(),
                std::string(name) + "[" + formatNumber(static_cast<double>(index)) + "]");
        return;
    }
    case ParamType::Kind::object: {
        const JSONValue::Object* members = value.objectValue();
        if (!members)
            refuseKind(name, "an object", value);
        validateMembers(*members, type.members(), std::string(name) + ".");
        return;
    }
    }
}

} // namespace vellory
