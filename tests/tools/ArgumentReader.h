#pragma once

#include "model/records/Block.h"
#include "model/file/JSONRecordError.h"
#include "model/file/RawValue.h"
#include "model/file/RecordJSON.h"
#include "platform/json/JSONValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellory {

// Reads the named arguments of one command of the test tools (its JSON object). An
// argument counts as given when it is there and not null. A required argument that is missing, or
// one of the wrong type, throws JSONRecordError with a sentence that names it and says what to
// give; records are read by the project file's rules (RecordJSON.h).
class ArgumentReader {
    static JSONRecordError refusal(std::string sentence);

public:
    explicit ArgumentReader(const JSONValue::Object& arguments)
        : arguments_(arguments)
    {
    }

    const JSONValue::Object& arguments() const { return arguments_; }
    bool has(std::string_view key) const;
    // The given value; throws when it is missing.
    const JSONValue& value(std::string_view key) const;

    std::string string(std::string_view key) const;
    std::optional<std::string> optionalString(std::string_view key) const;
    std::string stringOr(std::string_view key, std::string fallback) const;
    std::int64_t integer(std::string_view key) const;
    std::optional<std::int64_t> optionalInteger(std::string_view key) const;
    bool flag(std::string_view key, bool fallback) const;
    std::optional<bool> optionalFlag(std::string_view key) const;
    std::vector<std::string> strings(std::string_view key) const;
    // Blocks as the project file holds them; a block without an ID gets a new one.
    std::vector<Block> blocks(std::string_view key) const;

    template<HasRawValues E> E enumeration(std::string_view key) const
    {
        const auto text = string(key);
        if (const auto parsed = fromRawValue<E>(text))
            return *parsed;
        throw refusal("\"" + std::string(key) + "\" cannot be \"" + text + "\".");
    }
    template<HasRawValues E> std::optional<E> optionalEnumeration(std::string_view key) const
    {
        return has(key) ? std::optional(enumeration<E>(key)) : std::nullopt;
    }
    template<class Record> Record record(std::string_view key) const
    {
        return recordFromJSON<Record>(value(key), key);
    }
    template<class Record> std::optional<Record> optionalRecord(std::string_view key) const
    {
        return has(key) ? std::optional(record<Record>(key)) : std::nullopt;
    }

private:
    const JSONValue::Object& arguments_;
};

} // namespace vellory
