/*
 * Turns JSON text into a tree of values and back, and answers questions about that tree. Parsing
 * walks a simdjson document recursively and copies everything it needs into the tree; writing
 * walks the tree and hands each node to a JSONTextWriter. Accessors give an empty result when the
 * value is of another kind, so callers need not check the kind first. Key lookup and object
 * equality try plain byte comparison first and fall back to the slower canonical comparison only
 * when that fails.
 */
#include "platform/json/JSONValue.h"

#include "platform/json/JSONDocument.h"
#include "platform/json/JSONTextWriter.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vellory {

namespace {

// The members are sorted by the bytes of their keys, so equivalent spellings of a key need not sit
// at the same place in both objects: pair them up in the order of their NFC forms instead.
bool keysCanonicallyEqual(const JSONValue::Object& lhs, const JSONValue::Object& rhs)
{
    using Member = std::pair<std::string, const JSONValue*>;
    auto normalized = [](const JSONValue::Object& object) {
        std::vector<Member> members;
        // The pairs point into the object's own values instead of copying them, so the object must
        // stay unchanged while they are in use.
        members.reserve(object.size());
        for (const auto& [key, value] : object)
            members.emplace_back(text::nfc(key), &value);
        // NFC can move a key: "e" with a combining acute (65 CC 81) sorts before "f", but its
        // composed form (C3 A9) sorts after it. Sorting again by the normalized keys lines both
        // objects up.
        std::sort(members.begin(), members.end(),
            [](const Member& a, const Member& b) { return a.first < b.first; });
        return members;
    };
    auto left = normalized(lhs);
    auto right = normalized(rhs);
    return std::equal(left.begin(), left.end(), right.begin(), right.end(),
        [](const Member& a, const Member& b) { return a.first == b.first && *a.second == *b.second; });
}

bool objectsEqual(const JSONValue::Object& lhs, const JSONValue::Object& rhs)
{
    // The loop below checks only the left iterator against its end, so it relies on the sizes
    // being equal.
    if (lhs.size() != rhs.size())
        return false;
    bool sameKeys = true;
    for (auto l = lhs.begin(), r = rhs.begin(); l != lhs.end(); ++l, ++r) {
        // Keys that differ in bytes may still be two spellings of one key, so they only end the
        // quick walk. A differing value under an identical key settles the answer at once.
        if (l->first != r->first) {
            sameKeys = false;
            break;
        }
        if (!(l->second == r->second))
            return false;
    }
    return sameKeys || keysCanonicallyEqual(lhs, rhs);
}

// The width counts digits without the sign: -5 at width 4 gives "-0005". A longer number is
// written whole: 12345 at width 4 needs -1 zeros, which max turns into 0 before it could become a
// huge unsigned count.
void appendPadded(std::string& out, long value, int width)
{
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, value < 0 ? -value : value).ptr;
    if (value < 0)
        out += '-';
    out.append(std::max(0, width - static_cast<int>(end - digits)), '0');
    out.append(digits, end);
}

} // namespace

JSONValue JSONValue::stringArray(const std::vector<std::string>& strings)
{
    return Array(strings.begin(), strings.end());
}

JSONValue JSONValue::optionalString(const std::optional<std::string>& string)
{
    // A missing string becomes JSON null, which stays distinct from an empty string.
    return string ? JSONValue(*string) : JSONValue();
}

JSONValue JSONValue::date(std::chrono::system_clock::time_point time)
{
    using namespace std::chrono;
    // Both floors round towards the past, which matters before 1970: half a second before the
    // epoch becomes -1 s, then day -1 with 86399 s left over, written 1969-12-31T23:59:59Z.
    // Truncating would lead to the wrong second or a negative time of day.
    const auto seconds = floor<std::chrono::seconds>(time);
    const auto day = floor<days>(seconds);
    const year_month_day ymd(day);
    const hh_mm_ss clock(seconds - day);
    std::string text;
    text.reserve(20);
    appendPadded(text, static_cast<int>(ymd.year()), 4);
    text += '-';
    appendPadded(text, static_cast<unsigned>(ymd.month()), 2);
    text += '-';
    appendPadded(text, static_cast<unsigned>(ymd.day()), 2);
    text += 'T';
    appendPadded(text, clock.hours().count(), 2);
    text += ':';
    appendPadded(text, clock.minutes().count(), 2);
    text += ':';
    appendPadded(text, clock.seconds().count(), 2);
    text += 'Z';
    return text;
}

std::optional<bool> JSONValue::boolValue() const
{
    if (const bool* value = std::get_if<bool>(&storage_))
        return *value;
    return std::nullopt;
}

std::optional<double> JSONValue::doubleValue() const
{
    if (const double* value = std::get_if<double>(&storage_))
        return *value;
    return std::nullopt;
}

std::optional<std::int64_t> JSONValue::intValue() const
{
    const double* value = std::get_if<double>(&storage_);
    // The range test comes before the cast, which is undefined for a double outside the integer's
    // range; it also turns away infinities and NaN, since any comparison with NaN is false. 2.5
    // fails the second test because it truncates to 2.
    if (value && std::fabs(*value) < 9e15 && std::trunc(*value) == *value)
        return static_cast<std::int64_t>(*value);
    return std::nullopt;
}

const JSONValue* JSONValue::find(std::string_view key) const
{
    const Object* object = objectValue();
    if (!object)
        return nullptr;
    // The map's transparent comparator lets the view be looked up without building a string. An
    // exact match wins over other spellings.
    if (auto it = object->find(key); it != object->end())
        return &it->second;
    // Two ASCII keys are equivalent only if their bytes match, which the lookup above has ruled
    // out, so such pairs are skipped. One ASCII side is not enough to skip: the Kelvin sign U+212A
    // normalizes to a plain "K".
    const bool keyIsASCII = text::isASCII(key);
    for (const auto& [candidate, value] : *object) {
        if ((!keyIsASCII || !text::isASCII(candidate)) && text::canonicallyEqual(candidate, key))
            return &value;
    }
    return nullptr;
}

bool operator==(const JSONValue& lhs, const JSONValue& rhs)
{
    // Past this check both sides hold the same alternative, so the accessors dereferenced below
    // cannot come back empty. Arrays compare element by element through this same operator.
    if (lhs.kind() != rhs.kind())
        return false;
    switch (lhs.kind()) {
    case JSONValue::Kind::boolean:
        return *lhs.boolValue() == *rhs.boolValue();
    case JSONValue::Kind::number:
        return *lhs.doubleValue() == *rhs.doubleValue();
    case JSONValue::Kind::string:
        return text::canonicallyEqual(*lhs.stringValue(), *rhs.stringValue());
    case JSONValue::Kind::array:
        return *lhs.arrayValue() == *rhs.arrayValue();
    case JSONValue::Kind::object:
        return objectsEqual(*lhs.objectValue(), *rhs.objectValue());
    case JSONValue::Kind::null:
        return true;
    }
    return false;
}

JSONValue::ParseError::ParseError(std::string detail)
    : Error(std::move(detail))
{
}

namespace {

// Declared ahead because arrays and objects build their contents through it, and it calls them in
// turn.
JSONValue build(simdjson::dom::element element);

JSONValue buildArray(simdjson::dom::array array)
{
    JSONValue::Array elements;
    elements.reserve(array.size());
    for (simdjson::dom::element element : array)
        elements.push_back(build(element));
    return elements;
}

JSONValue buildObject(simdjson::dom::object object)
{
    JSONValue::Object members;
    // The test is strict so that a repeated key takes the second branch, where the new value
    // replaces the old; emplace_hint would keep the first. In {"a":1,"b":2,"a":3} the first two
    // members are appended, then "a" is not above "b", so it is assigned and ends as 3.
    for (auto [key, element] : object) {
        // Text we wrote ourselves has its keys in order: appending at the end is then free.
        if (members.empty() || members.rbegin()->first < key)
            members.emplace_hint(members.end(), key, build(element));
        else
            members.insert_or_assign(std::string(key), build(element));
    }
    return members;
}

JSONValue build(simdjson::dom::element element)
{
    using Type = simdjson::dom::element_type;
    // The type reported here decides which getter is called, so the unchecked value_unsafe reads
    // match what the element holds.
    switch (element.type()) {
    case Type::ARRAY:
        return buildArray(element.get_array().value_unsafe());
    case Type::OBJECT:
        return buildObject(element.get_object().value_unsafe());
    // Integers beyond 2^53 are rounded to a neighbouring double: 9007199254740993 is kept as
    // 9007199254740992.
    case Type::INT64:
        return static_cast<double>(element.get_int64().value_unsafe());
    case Type::UINT64:
        return static_cast<double>(element.get_uint64().value_unsafe());
    case Type::DOUBLE:
        return element.get_double().value_unsafe();
    case Type::STRING:
        return element.get_string().value_unsafe();
    case Type::BOOL:
        return element.get_bool().value_unsafe();
    case Type::NULL_VALUE:
        return nullptr;
    }
    return nullptr;
}

} // namespace

JSONValue JSONValue::parse(std::string_view text)
{
    // The simdjson elements refer to memory owned by the document, so it must live until build
    // returns. The tree holds copies of all keys and strings and does not depend on it afterwards.
    const JSONDocument document(text);
    return build(document.root());
}

namespace {

void write(JSONTextWriter& writer, const JSONValue& value)
{
    switch (value.kind()) {
    case JSONValue::Kind::boolean:
        writer.boolean(*value.boolValue());
        break;
    case JSONValue::Kind::number:
        writer.number(*value.doubleValue());
        break;
    case JSONValue::Kind::string:
        // A string value may have been set from arbitrary bytes, so it goes through the checking
        // call and not validString.
        writer.string(*value.stringValue());
        break;
    case JSONValue::Kind::array:
        writer.beginArray();
        for (const JSONValue& element : *value.arrayValue())
            write(writer, element);
        writer.endArray();
        break;
    case JSONValue::Kind::object:
        writer.beginObject();
        for (const auto& [key, member] : *value.objectValue()) {
            // The key must come directly before its value: it writes the separator for the whole
            // member and marks the writer so that the value adds none.
            writer.key(key);
            write(writer, member);
        }
        writer.endObject();
        break;
    case JSONValue::Kind::null:
        writer.null();
        break;
    }
}

std::string writeText(const JSONValue& value, JSONTextWriter::Layout layout)
{
    JSONTextWriter writer(layout);
    write(writer, value);
    return writer.take();
}

} // namespace

std::string JSONValue::compactText() const
{
    return writeText(*this, JSONTextWriter::Layout::compact);
}

std::string JSONValue::prettyText() const
{
    return writeText(*this, JSONTextWriter::Layout::pretty);
}

} // namespace vellory
