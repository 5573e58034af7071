#pragma once

#include "mcp/tools/Param.h"
#include "model/records/ClosedRange.h"
#include "model/file/RawValue.h"
#include "platform/json/JSONValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellory {

// The arguments of one call: the members of the arguments object, read in place (a picture sent as
// base64 is never copied to be looked at). A JSON null counts as an absent argument everywhere.
class ToolArguments {
public:
    // Refers to the map; the map must outlive the arguments.
    explicit ToolArguments(const JSONValue::Object& raw)
        : raw_(&raw)
    {
    }

    const JSONValue::Object& raw() const { return *raw_; }

    // The argument, or nullptr when it is absent or null.
    const JSONValue* value(std::string_view key) const;
    bool has(std::string_view key) const { return value(key) != nullptr; }
    // The argument when it is a string.
    const std::string* string(std::string_view key) const;
    // Only the JSON value true counts as true.
    bool isTrue(std::string_view key) const;

    // Throws "Missing required argument '<key>'." unless the argument is a string.
    std::string requiredString(std::string_view key) const;
    // requiredString trimmed of white space and line breaks at both ends; refuses an empty result.
    std::string nonEmptyString(std::string_view key) const;
    // The string elements of an array argument, in order; none when it is no array.
    std::optional<std::vector<std::string>> stringList(std::string_view key) const;
    // The argument when it is a boolean.
    std::optional<bool> boolean(std::string_view key) const;
    // The argument when it is a whole number (below 9e15 in magnitude).
    std::optional<std::int64_t> integer(std::string_view key) const;
    // The case whose raw value the string argument is; none for any other value.
    template<HasRawValues E> std::optional<E> choice(std::string_view key) const
    {
        const std::string* text = string(key);
        return text ? fromRawValue<E>(*text) : std::nullopt;
    }
    // The number argument, refused with "Argument '<key>' must be between <lo> and <hi>; got <value>."
    // outside the range; none when absent or not a number.
    std::optional<double> numberInRange(std::string_view key, ClosedRange<double> range) const;
    // The whole-number argument, refused likewise outside the range.
    std::optional<std::int64_t> integerInRange(std::string_view key, ClosedRange<std::int64_t> range) const;

    // The checks every call passes before its handler runs; the first problem ends them with
    // ToolError::invalidArguments naming the argument and what was expected.
    static void validate(const JSONValue& arguments, const std::vector<Param>& params);
    // The members of one object; nested names start with the prefix ("beats[2].").
    static void validateMembers(
        const JSONValue::Object& members, const std::vector<Param>& params, std::string_view prefix);
    static void checkValue(const JSONValue& value, const ParamType& type, std::string_view name);

private:
    const JSONValue::Object* raw_;
};

} // namespace vellory
