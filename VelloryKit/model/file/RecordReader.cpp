/*
 * Builds the sentence for each way a value can fail to read and throws it as a JSONRecordError,
 * once the key path has described where it happened. None of these functions returns, so readers
 * call them where they have no value to give.
 */
#include "model/file/RecordReader.h"

#include "platform/json/JSONKindWord.h"

namespace vellory::recordreading {

// With "a number" expected and an array found, the sentence is "Expected a number, found a list."
void failWrongType(JSONValue::Kind found, std::string_view expected, const KeyPath& path)
{
    std::string problem = "Expected ";
    problem.append(expected);
    problem.append(", found ");
    // A project file calls its arrays lists.
    problem.append(found == JSONValue::Kind::array ? "a list" : jsonKindWord(found));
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

// Reached from integerOf only for numbers: 1.5 and 9e15 both end here, a string in failWrongType.
void failNotWhole(const KeyPath& path)
{
    throw JSONRecordError(path.describe("Expected a whole number, found a fraction or a number too large."));
}

void failNotADate(std::string_view text, const KeyPath& path)
{
    throw JSONRecordError(path.describe("Not an ISO 8601 date: " + std::string(text)));
}

} // namespace vellory::recordreading
