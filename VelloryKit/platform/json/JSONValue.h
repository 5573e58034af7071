#pragma once

#include "platform/Error.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace vellory {

// An arbitrary JSON document held as a plain value: copying copies the whole tree.
// Every number is a double. Object members are kept sorted by key (byte order), which is also
// the order the writers put them in; the order they were read or added in is not kept.
class JSONValue {
public:
    using Array = std::vector<JSONValue>;
    using Object = std::map<std::string, JSONValue, std::less<>>;
    enum class Kind { boolean, number, string, array, object, null };
    class ParseError;

    // Reading refuses documents nested deeper than this many arrays and objects, so hostile
    // text can neither exhaust the stack nor make every later walk of the tree recurse deeply.
    static constexpr int maxDepth = 512;

    JSONValue() = default;
    JSONValue(std::nullptr_t) { }
    JSONValue(bool value)
        : storage_(value)
    {
    }
    JSONValue(double value)
        : storage_(value)
    {
    }
    JSONValue(int value)
        : storage_(static_cast<double>(value))
    {
    }
    JSONValue(std::int64_t value)
        : storage_(static_cast<double>(value))
    {
    }
    JSONValue(const char* value)
        : storage_(std::string(value))
    {
    }
    JSONValue(std::string value)
        : storage_(std::move(value))
    {
    }
    JSONValue(std::string_view value)
        : storage_(std::string(value))
    {
    }
    JSONValue(Array value)
        : storage_(std::move(value))
    {
    }
    JSONValue(Object value)
        : storage_(std::move(value))
    {
    }
    // Any other pointer would quietly become a Boolean.
    template<class T>
    requires(!std::is_same_v<std::remove_cv_t<T>, char>) JSONValue(T*)
    = delete;

    static JSONValue stringArray(const std::vector<std::string>& strings);
    static JSONValue optionalString(const std::optional<std::string>& string);
    // ISO 8601 in UTC with whole seconds, e.g. 2026-03-01T09:30:00Z.
    static JSONValue date(std::chrono::system_clock::time_point time);

    Kind kind() const { return static_cast<Kind>(storage_.index()); }
    std::optional<bool> boolValue() const;
    std::optional<double> doubleValue() const;
    // Integral numbers below 9e15 in magnitude only; beyond that a double no longer holds every
    // integer exactly.
    std::optional<std::int64_t> intValue() const;
    const std::string* stringValue() const { return std::get_if<std::string>(&storage_); }
    const Array* arrayValue() const { return std::get_if<Array>(&storage_); }
    Array* arrayValue() { return std::get_if<Array>(&storage_); }
    const Object* objectValue() const { return std::get_if<Object>(&storage_); }
    Object* objectValue() { return std::get_if<Object>(&storage_); }
    bool isNull() const { return kind() == Kind::null; }
    // The member of an object with this key (canonically equivalent keys match); nullptr for a
    // missing key or a value that is not an object.
    const JSONValue* find(std::string_view key) const;

    // Keys sorted, "/" unescaped, non-ASCII written as UTF-8, integral numbers below 9e15 without
    // fraction, other numbers in the shortest text that reads back to the same double. A NaN or
    // an infinity cannot be written as JSON and is written as null in its place.
    std::string compactText() const;
    // As compactText, with line breaks, two spaces of indentation per level and " : " after keys.
    std::string prettyText() const;
    // Strict JSON (top-level scalars allowed). Text that is empty or only white space reads as an
    // empty object. When a key repeats inside one object, the last member wins.
    // Throws JSONValue::ParseError.
    static JSONValue parse(std::string_view text);

    // Numbers compare as doubles (0 equals -0, NaN equals nothing); strings and keys under
    // canonical equivalence; values of different kinds are never equal.
    friend bool operator==(const JSONValue& lhs, const JSONValue& rhs);

private:
    // Alternatives in the order of Kind.
    std::variant<bool, double, std::string, Array, Object, std::nullptr_t> storage_ {nullptr};
};

class JSONValue::ParseError : public Error {
public:
    explicit ParseError(std::string detail);

    // What the reader found wrong, e.g. "The text is not valid UTF-8."; callers word their own
    // sentence around it.
    const std::string& detail() const { return message(); }
};

} // namespace vellory
