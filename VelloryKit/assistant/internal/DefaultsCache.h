#pragma once

#include "model/file/JSONRecordError.h"
#include "platform/UserDefaults.h"
#include "platform/files/FileError.h"
#include "platform/json/JSONValue.h"

#include <optional>
#include <utility>

namespace vellory {

// A cache holds the record's JSON object; anything else is no cache, and never reported.
template<class Record> std::optional<Record> cachedRecord(const UserDefaults* defaults, const char* key)
{
    if (!defaults)
        return std::nullopt;
    const auto value = defaults->value(key);
    if (!value || !value->objectValue())
        return std::nullopt;
    try {
        return Record::fromJSON(*value);
    } catch (const JSONRecordError&) {
        return std::nullopt;
    }
}

inline void cacheValue(UserDefaults* defaults, const char* key, JSONValue value)
{
    if (!defaults)
        return;
    try {
        defaults->set(key, std::move(value));
    } catch (const FileError&) {
        // The defaults keep the value and write it with their next change.
    }
}

} // namespace vellory
