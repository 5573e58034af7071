#pragma once

#include "model/Instant.h"
#include "model/JSONRecordError.h"
#include "model/KeyPath.h"
#include "model/RawValue.h"
#include "platform/JSONValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vellory {

// Reads the fields of one JSON object by the rules every file of ours follows: a key that is
// missing or null takes its default; a value of the wrong JSON type, or an enumeration value we do
// not know, throws JSONRecordError naming the key path. Keys nobody asks for are ignored.
//
// Read leniently (settings the author may have edited by hand), a value of the wrong type takes
// its default instead and the reader remembers it in failed(), so that the caller can decide
// whether the record as a whole is still worth keeping.
class RecordReader {
public:
    enum class Reading { strict, lenient };

    // Throws unless the value is an object.
    RecordReader(const JSONValue& value, const KeyPath& path, Reading reading = Reading::strict);

    const KeyPath& path() const { return path_; }
    // Lenient reading only: whether some value had the wrong type and took its default.
    bool failed() const { return failed_; }
    // Whether the key is there at all, null included.
    bool has(std::string_view key) const { return object_.contains(key); }

    // The value under the key, or nullptr when it is missing or null.
    const JSONValue* find(std::string_view key) const;

    std::string string(std::string_view key, std::string_view fallback = {}) const;
    std::string requiredString(std::string_view key) const;
    std::optional<std::string> optionalString(std::string_view key) const;
    bool boolean(std::string_view key, bool fallback = false) const;
    std::optional<bool> optionalBoolean(std::string_view key) const;
    std::int64_t integer(std::string_view key, std::int64_t fallback) const;
    std::int64_t requiredInteger(std::string_view key) const;
    std::optional<std::int64_t> optionalInteger(std::string_view key) const;
    double number(std::string_view key, double fallback) const;
    double requiredNumber(std::string_view key) const;
    // A date and time in the file's form; missing or null is 1970-01-01T00:00:00.000Z.
    Instant instant(std::string_view key) const;
    std::vector<std::string> strings(std::string_view key) const;

    template<HasRawValues E> E enumeration(std::string_view key, E fallback) const
    {
        const auto* raw = find(key);
        return raw ? enumerationValue<E>(*raw, KeyPath(path_, key)) : fallback;
    }

    // For the few keys whose unreadable values count as absent rather than failing the file.
    template<HasRawValues E> std::optional<E> enumerationIfReadable(std::string_view key) const
    {
        const auto* raw = find(key);
        const auto* text = raw ? raw->stringValue() : nullptr;
        return text ? fromRawValue<E>(*text) : std::nullopt;
    }

    // A list whose elements `read(const JSONValue&, const KeyPath&)` turns into records.
    template<class Read> auto list(std::string_view key, Read read) const
    {
        using Element = decltype(read(std::declval<const JSONValue&>(), std::declval<const KeyPath&>()));
        std::vector<Element> elements;
        const auto* raw = find(key);
        if (!raw)
            return elements;
        const KeyPath listPath(path_, key);
        const auto& items = arrayOf(*raw, listPath);
        elements.reserve(items.size());
        for (std::size_t i = 0; i < items.size(); ++i)
            elements.push_back(read(items[i], KeyPath(listPath, i)));
        return elements;
    }

    // The value's case, or a JSONRecordError naming the path for a non-string or unknown value.
    template<HasRawValues E> static E enumerationValue(const JSONValue& value, const KeyPath& path)
    {
        const auto& text = stringOf(value, path);
        if (auto known = fromRawValue<E>(text))
            return *known;
        throw JSONRecordError(path.describe(unknownValueProblem(text)));
    }

    static const std::string& stringOf(const JSONValue& value, const KeyPath& path);
    static const JSONValue::Array& arrayOf(const JSONValue& value, const KeyPath& path);
    static Instant instantOf(const JSONValue& value, const KeyPath& path);
    [[noreturn]] static void failWrongType(
        const JSONValue& value, std::string_view expected, const KeyPath& path);

private:
    static std::string unknownValueProblem(std::string_view text);
    const JSONValue& required(std::string_view key) const;
    template<class T, class Read> T orDefault(T fallback, Read read) const
    {
        if (reading_ == Reading::strict)
            return read();
        try {
            return read();
        } catch (const JSONRecordError&) {
            failed_ = true;
            return fallback;
        }
    }

    const JSONValue::Object& object_;
    KeyPath path_;
    Reading reading_;
    mutable bool failed_ = false;
};

} // namespace vellory
