#pragma once

#include "model/time/Instant.h"
#include "model/file/JSONRecordError.h"
#include "model/file/KeyPath.h"
#include "model/file/RawValue.h"
#include "platform/json/JSONValue.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vellory {

// How a record reader looks at one form of parsed JSON. Specialised for JSONValue below, and for
// the elements of a parsed JSONDocument where project files are read (model/internal), so that the
// rules of every record are written once and read either form:
//   kind(node), text(node) -> optional<string_view>, boolean(node), number(node) -> optional<double>,
//   isArray(node), array(node) (a range of nodes with size()), isObject(node),
//   forEachMemberInOrder(node, visit(key, node)) (every member as the text has it, repeats included),
//   Held hold(node) and held(Held) -> const Node& (a node kept beyond the visit);
// and for BasicRecordReader, which only JSONValue needs:
//   Members members(node), member(members, key) -> const Node* (the last of a repeated key),
//   forEachMember(members, visit(key, node)) (each key once, with its last value).
template<class Node> struct JSONNodeAccess;

template<> struct JSONNodeAccess<JSONValue> {
    using Members = const JSONValue::Object*;

    static JSONValue::Kind kind(const JSONValue& value) { return value.kind(); }
    static std::optional<std::string_view> text(const JSONValue& value)
    {
        if (const auto* text = value.stringValue())
            return *text;
        return std::nullopt;
    }
    static std::optional<bool> boolean(const JSONValue& value) { return value.boolValue(); }
    static std::optional<double> number(const JSONValue& value) { return value.doubleValue(); }
    static bool isArray(const JSONValue& value) { return value.arrayValue() != nullptr; }
    static const JSONValue::Array& array(const JSONValue& value) { return *value.arrayValue(); }
    static bool isObject(const JSONValue& value) { return value.objectValue() != nullptr; }
    static Members members(const JSONValue& value) { return value.objectValue(); }
    static const JSONValue* member(const Members& members, std::string_view key)
    {
        const auto found = members->find(key);
        return found == members->end() ? nullptr : &found->second;
    }
    template<class Visit> static void forEachMember(const Members& members, Visit visit)
    {
        for (const auto& [key, value] : *members)
            visit(std::string_view(key), value);
    }
    template<class Visit> static void forEachMemberInOrder(const JSONValue& value, Visit visit)
    {
        forEachMember(members(value), visit);
    }
    using Held = const JSONValue*;
    static Held hold(const JSONValue& value) { return &value; }
    static const JSONValue& held(const Held& value) { return *value; }
};

namespace recordreading {

// The sentences of reading; the same whichever form the JSON was parsed into.
[[noreturn]] void failWrongType(JSONValue::Kind found, std::string_view expected, const KeyPath& path);
[[noreturn]] void failUnknownValue(std::string_view text, const KeyPath& path);
[[noreturn]] void failRequired(const KeyPath& path);
[[noreturn]] void failNotWhole(const KeyPath& path);
[[noreturn]] void failNotADate(std::string_view text, const KeyPath& path);

// Integral numbers below 9e15 in magnitude only; beyond that a double no longer holds every
// integer exactly.
inline std::optional<std::int64_t> wholeNumber(double value)
{
    if (std::fabs(value) < 9e15 && std::trunc(value) == value)
        return static_cast<std::int64_t>(value);
    return std::nullopt;
}

// The value's text, or a JSONRecordError naming the path.
template<class Node> std::string_view stringOf(const Node& value, const KeyPath& path)
{
    if (const auto text = JSONNodeAccess<Node>::text(value))
        return *text;
    failWrongType(JSONNodeAccess<Node>::kind(value), "a string", path);
}

template<class Node> decltype(auto) arrayOf(const Node& value, const KeyPath& path)
{
    if (!JSONNodeAccess<Node>::isArray(value))
        failWrongType(JSONNodeAccess<Node>::kind(value), "a list", path);
    return JSONNodeAccess<Node>::array(value);
}

template<class Node> std::int64_t integerOf(const Node& value, const KeyPath& path)
{
    const auto number = JSONNodeAccess<Node>::number(value);
    if (number) {
        if (auto whole = wholeNumber(*number))
            return *whole;
        failNotWhole(path);
    }
    failWrongType(JSONNodeAccess<Node>::kind(value), "a whole number", path);
}

// A date and time in the file's form, to the millisecond.
template<class Node> Instant instantOf(const Node& value, const KeyPath& path)
{
    const auto text = recordreading::stringOf(value, path);
    if (auto instant = parseFileInstant(text))
        return *instant;
    failNotADate(text, path);
}

// The value's case, or a JSONRecordError naming the path for a non-string or unknown value.
template<HasRawValues E, class Node> E enumerationValue(const Node& value, const KeyPath& path)
{
    const auto text = recordreading::stringOf(value, path);
    if (auto known = fromRawValue<E>(text))
        return *known;
    failUnknownValue(text, path);
}

} // namespace recordreading

// Reads the fields of one JSON object by the rules every file of ours follows: a key that is
// missing or null takes its default; a value of the wrong JSON type, or an enumeration value we do
// not know, throws JSONRecordError naming the key path. Keys nobody asks for are ignored; of a key
// that repeats, the last value counts.
//
// Read leniently (settings the author may have edited by hand), a value of the wrong type takes
// its default instead and the reader remembers it in failed(), so that the caller can decide
// whether the record as a whole is still worth keeping.
template<class Node> class BasicRecordReader {
    using Access = JSONNodeAccess<Node>;

public:
    enum class Reading { strict, lenient };

    // Throws unless the value is an object.
    BasicRecordReader(const Node& value, const KeyPath& path, Reading reading = Reading::strict)
        : members_(membersOf(value, path))
        , path_(path)
        , reading_(reading)
    {
    }

    const KeyPath& path() const { return path_; }
    // Lenient reading only: whether some value had the wrong type and took its default.
    bool failed() const { return failed_; }
    // Whether the key is there at all, null included.
    bool has(std::string_view key) const { return Access::member(members_, key) != nullptr; }

    // The value under the key, or nullptr when it is missing or null.
    const Node* find(std::string_view key) const
    {
        const Node* value = Access::member(members_, key);
        return value && Access::kind(*value) != JSONValue::Kind::null ? value : nullptr;
    }

    std::string string(std::string_view key, std::string_view fallback = {}) const
    {
        const auto* value = find(key);
        if (!value)
            return std::string(fallback);
        return orDefault(
            std::string(fallback), [&] { return std::string(recordreading::stringOf(*value, KeyPath(path_, key))); });
    }
    std::string requiredString(std::string_view key) const
    {
        return std::string(recordreading::stringOf(required(key), KeyPath(path_, key)));
    }
    std::optional<std::string> optionalString(std::string_view key) const
    {
        const auto* value = find(key);
        if (!value)
            return std::nullopt;
        return orDefault(std::optional<std::string>(),
            [&] { return std::optional(std::string(recordreading::stringOf(*value, KeyPath(path_, key)))); });
    }
    bool boolean(std::string_view key, bool fallback = false) const
    {
        return optionalBoolean(key).value_or(fallback);
    }
    std::optional<bool> optionalBoolean(std::string_view key) const
    {
        const auto* value = find(key);
        if (!value)
            return std::nullopt;
        if (auto flag = Access::boolean(*value))
            return flag;
        return orDefault(std::optional<bool>(), [&]() -> std::optional<bool> {
            recordreading::failWrongType(Access::kind(*value), "a boolean", KeyPath(path_, key));
        });
    }
    std::int64_t integer(std::string_view key, std::int64_t fallback) const
    {
        return optionalInteger(key).value_or(fallback);
    }
    std::int64_t requiredInteger(std::string_view key) const
    {
        required(key);
        return *optionalInteger(key);
    }
    std::optional<std::int64_t> optionalInteger(std::string_view key) const
    {
        const auto* value = find(key);
        if (!value)
            return std::nullopt;
        return orDefault(std::optional<std::int64_t>(),
            [&] { return std::optional(recordreading::integerOf(*value, KeyPath(path_, key))); });
    }
    double number(std::string_view key, double fallback) const
    {
        const auto* value = find(key);
        if (!value)
            return fallback;
        if (auto number = Access::number(*value))
            return *number;
        return orDefault(fallback, [&]() -> double {
            recordreading::failWrongType(Access::kind(*value), "a number", KeyPath(path_, key));
        });
    }
    double requiredNumber(std::string_view key) const
    {
        required(key);
        return number(key, 0);
    }
    // A date and time in the file's form, to the millisecond; missing or null is
    // 1970-01-01T00:00:00.000Z.
    Instant instant(std::string_view key) const
    {
        const auto* value = find(key);
        return value ? recordreading::instantOf(*value, KeyPath(path_, key)) : Instant {};
    }
    std::vector<std::string> strings(std::string_view key) const
    {
        return list(
            key, [](const Node& value, const KeyPath& path) { return std::string(recordreading::stringOf(value, path)); });
    }

    template<HasRawValues E> E enumeration(std::string_view key, E fallback) const
    {
        const auto* raw = find(key);
        return raw ? recordreading::enumerationValue<E>(*raw, KeyPath(path_, key)) : fallback;
    }

    // For the few keys whose unreadable values count as absent rather than failing the file.
    template<HasRawValues E> std::optional<E> enumerationIfReadable(std::string_view key) const
    {
        const auto* raw = find(key);
        const auto text = raw ? Access::text(*raw) : std::nullopt;
        return text ? fromRawValue<E>(*text) : std::nullopt;
    }

    // A list whose elements `read(const Node&, const KeyPath&)` turns into records.
    template<class Read> auto list(std::string_view key, Read read) const
    {
        using Element = decltype(read(std::declval<const Node&>(), std::declval<const KeyPath&>()));
        std::vector<Element> elements;
        const auto* raw = find(key);
        if (!raw)
            return elements;
        const KeyPath listPath(path_, key);
        const auto& items = recordreading::arrayOf(*raw, listPath);
        elements.reserve(items.size());
        std::size_t index = 0;
        for (const auto& item : items)
            elements.push_back(read(item, KeyPath(listPath, index++)));
        return elements;
    }

private:
    static typename Access::Members membersOf(const Node& value, const KeyPath& path)
    {
        if (!Access::isObject(value))
            recordreading::failWrongType(Access::kind(value), "an object", path);
        return Access::members(value);
    }
    const Node& required(std::string_view key) const
    {
        if (const auto* value = find(key))
            return *value;
        recordreading::failRequired(KeyPath(path_, key));
    }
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

    typename Access::Members members_;
    KeyPath path_;
    Reading reading_;
    mutable bool failed_ = false;
};

using RecordReader = BasicRecordReader<JSONValue>;

} // namespace vellory
