/*
 * Turns the values under one JSON object's keys into C++ values, or into errors that name the key
 * path. Lookups go through find(), which treats null like a missing key, so the optional getters
 * handle absence before they look at the type. Strings, booleans, integers and numbers of the
 * wrong type then pass through orDefault(), which lets the error out in strict reading and
 * otherwise sets failed_ and gives the fallback. An absent key leaves failed_ alone.
 */
#include "model/RecordReader.h"

namespace vellory {

namespace {

// Each phrase carries its article so that it fits straight after "found" in the message of
// failWrongType().
std::string_view jsonTypeName(const JSONValue& value)
{
    switch (value.kind()) {
    case JSONValue::Kind::boolean:
        return "a boolean";
    case JSONValue::Kind::number:
        return "a number";
    case JSONValue::Kind::string:
        return "a string";
    case JSONValue::Kind::array:
        return "a list";
    case JSONValue::Kind::object:
        return "an object";
    case JSONValue::Kind::null:
        return "null";
    }
    return "something else";
}

// Runs inside the constructor's initializer list, because object_ is a reference and must be bound
// there. The last call does not return, so no value is needed after it.
const JSONValue::Object& objectOf(const JSONValue& value, const KeyPath& path)
{
    if (const auto* object = value.objectValue())
        return *object;
    RecordReader::failWrongType(value, "an object", path);
}

} // namespace

// object_ refers into `value`, which must therefore outlive the reader; the path is copied. A
// value that is no object throws in lenient reading too, as no record is left to read.
RecordReader::RecordReader(const JSONValue& value, const KeyPath& path, Reading reading)
    : object_(objectOf(value, path))
    , path_(path)
    , reading_(reading)
{
}

// A number where a string belongs gives "Expected a string, found a number."
void RecordReader::failWrongType(const JSONValue& value, std::string_view expected, const KeyPath& path)
{
    std::string problem = "Expected ";
    problem.append(expected);
    problem.append(", found ");
    problem.append(jsonTypeName(value));
    problem.push_back('.');
    throw JSONRecordError(path.describe(problem));
}

std::string RecordReader::unknownValueProblem(std::string_view text)
{
    return "Unknown value \"" + std::string(text) + "\".";
}

const std::string& RecordReader::stringOf(const JSONValue& value, const KeyPath& path)
{
    if (const auto* text = value.stringValue())
        return *text;
    failWrongType(value, "a string", path);
}

const JSONValue::Array& RecordReader::arrayOf(const JSONValue& value, const KeyPath& path)
{
    if (const auto* items = value.arrayValue())
        return *items;
    failWrongType(value, "a list", path);
}

Instant RecordReader::instantOf(const JSONValue& value, const KeyPath& path)
{
    const auto& text = stringOf(value, path);
    if (auto instant = parseISOInstant(text))
        return *instant;
    throw JSONRecordError(path.describe("Not an ISO 8601 date: " + text));
}

// The pointer leads into the object being read and is valid only as long as that object is.
const JSONValue* RecordReader::find(std::string_view key) const
{
    auto found = object_.find(key);
    if (found == object_.end() || found->second.isNull())
        return nullptr;
    return &found->second;
}

// Throws in both readings, since the error does not pass through orDefault().
const JSONValue& RecordReader::required(std::string_view key) const
{
    if (const auto* value = find(key))
        return *value;
    throw JSONRecordError(KeyPath(path_, key).describe("A value is required."));
}

std::string RecordReader::string(std::string_view key, std::string_view fallback) const
{
    const auto* value = find(key);
    if (!value)
        return std::string(fallback);
    // The key path is built inside the lambda, so only for a key that has a value.
    return orDefault(std::string(fallback), [&] { return stringOf(*value, KeyPath(path_, key)); });
}

std::string RecordReader::requiredString(std::string_view key) const
{
    return stringOf(required(key), KeyPath(path_, key));
}

std::optional<std::string> RecordReader::optionalString(std::string_view key) const
{
    const auto* value = find(key);
    if (!value)
        return std::nullopt;
    return orDefault(
        std::optional<std::string>(), [&] { return std::optional(stringOf(*value, KeyPath(path_, key))); });
}

std::optional<bool> RecordReader::optionalBoolean(std::string_view key) const
{
    const auto* value = find(key);
    if (!value)
        return std::nullopt;
    if (auto flag = value->boolValue())
        return flag;
    // The lambda only throws, so its return type is spelled out; a deduced one would be void and
    // not fit orDefault().
    return orDefault(std::optional<bool>(),
        [&]() -> std::optional<bool> { failWrongType(*value, "a boolean", KeyPath(path_, key)); });
}

bool RecordReader::boolean(std::string_view key, bool fallback) const
{
    return optionalBoolean(key).value_or(fallback);
}

// A number that intValue() cannot give gets its own message: 2.5 is reported as a fraction or too
// large, while the string "3" gives "Expected a whole number, found a string."
std::optional<std::int64_t> RecordReader::optionalInteger(std::string_view key) const
{
    const auto* value = find(key);
    if (!value)
        return std::nullopt;
    if (auto whole = value->intValue())
        return whole;
    return orDefault(std::optional<std::int64_t>(), [&]() -> std::optional<std::int64_t> {
        if (value->kind() == JSONValue::Kind::number)
            throw JSONRecordError(
                KeyPath(path_, key)
                    .describe("Expected a whole number, found a fraction or a number too large."));
        failWrongType(*value, "a whole number", KeyPath(path_, key));
    });
}

std::int64_t RecordReader::integer(std::string_view key, std::int64_t fallback) const
{
    return optionalInteger(key).value_or(fallback);
}

std::int64_t RecordReader::requiredInteger(std::string_view key) const
{
    required(key);
    return *optionalInteger(key);
}

double RecordReader::number(std::string_view key, double fallback) const
{
    const auto* value = find(key);
    if (!value)
        return fallback;
    if (auto number = value->doubleValue())
        return *number;
    return orDefault(fallback, [&]() -> double { failWrongType(*value, "a number", KeyPath(path_, key)); });
}

// Once required() has passed, the 0 is returned as a fallback only for a wrong type in lenient
// reading, with failed() then true.
double RecordReader::requiredNumber(std::string_view key) const
{
    required(key);
    return number(key, 0);
}

Instant RecordReader::instant(std::string_view key) const
{
    const auto* value = find(key);
    return value ? instantOf(*value, KeyPath(path_, key)) : Instant {};
}

// Each element is read with its own index in the path, so an error points at the one bad item. A
// missing key gives an empty list.
std::vector<std::string> RecordReader::strings(std::string_view key) const
{
    return list(key, [](const JSONValue& value, const KeyPath& path) { return stringOf(value, path); });
}

} // namespace vellory
