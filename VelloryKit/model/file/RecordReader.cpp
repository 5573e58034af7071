#include "model/file/RecordReader.h"

namespace vellory::recordreading {

namespace {

std::string_view jsonTypeName(JSONValue::Kind kind)
{
    switch (kind) {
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

} // namespace

void failWrongType(JSONValue::Kind found, std::string_view expected, const KeyPath& path)
{
    std::string problem = "Expected ";
    problem.append(expected);
    problem.append(", found ");
    problem.append(jsonTypeName(found));
    problem.push_back('.');
    throw JSONRecordError(path.describe(problem));
}

void failUnknownValue(std::string_view text, const KeyPath& path)
{
    throw JSONRecordError(path.describe("Unknown value \"" + std::string(text) + "\"."));
}

void failRequired(const KeyPath& path)
{
    throw JSONRecordError(path.describe("A value is required."));
}

void failNotWhole(const KeyPath& path)
{
    throw JSONRecordError(path.describe("Expected a whole number, found a fraction or a number too large."));
}

void failNotADate(std::string_view text, const KeyPath& path)
{
    throw JSONRecordError(path.describe("Not an ISO 8601 date: " + std::string(text)));
}

} // namespace vellory::recordreading
