#pragma once

#include "model/file/JSONRecordError.h"
#include "model/file/KeyPath.h"
#include "model/file/RecordReader.h"
#include "platform/json/JSONValue.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the assistant's records add to RecordReader: keys that must be present, and lists that may
// be absent as a whole.
namespace vellory::assistant {

// The value under the key; throws JSONRecordError when it is missing or null.
inline const JSONValue& requiredValue(const RecordReader& reader, std::string_view key)
{
    if (const auto* value = reader.find(key))
        return *value;
    throw JSONRecordError(KeyPath(reader.path(), key).describe("A value is required."));
}

template<class Read> auto requiredList(const RecordReader& reader, std::string_view key, Read read)
{
    requiredValue(reader, key);
    return reader.list(key, read);
}

template<class Read>
auto optionalList(const RecordReader& reader, std::string_view key, Read read)
    -> std::optional<decltype(reader.list(key, read))>
{
    if (!reader.find(key))
        return std::nullopt;
    return reader.list(key, read);
}

inline std::vector<std::string> requiredStrings(const RecordReader& reader, std::string_view key)
{
    requiredValue(reader, key);
    return reader.strings(key);
}

inline std::optional<std::vector<std::string>> optionalStrings(
    const RecordReader& reader, std::string_view key)
{
    if (!reader.find(key))
        return std::nullopt;
    return reader.strings(key);
}

// A nested record under the key, read by `read(const JSONValue&, const KeyPath&)`.
template<class Read> auto requiredRecord(const RecordReader& reader, std::string_view key, Read read)
{
    return read(requiredValue(reader, key), KeyPath(reader.path(), key));
}

// A JSON array of the records, each written by `write`.
template<class Record, class Write> JSONValue arrayOf(const std::vector<Record>& records, Write write)
{
    JSONValue::Array array;
    array.reserve(records.size());
    for (const auto& record : records)
        array.push_back(write(record));
    return array;
}

// Sets the member only when there is a text.
inline void setIfPresent(JSONValue::Object& object, const char* key, const std::optional<std::string>& value)
{
    if (value)
        object.emplace(key, JSONValue(*value));
}

} // namespace vellory::assistant
