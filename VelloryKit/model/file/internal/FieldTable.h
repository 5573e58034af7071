#pragma once

#include "model/file/JSONRecordError.h"
#include "model/file/KeyPath.h"
#include "model/file/RawValue.h"
#include "model/file/RecordReader.h"
#include "model/records/CowList.h"
#include "model/records/IDGen.h"
#include "model/records/PageSetup.h"
#include "model/records/RecordFields.h"
#include "model/records/Section.h"
#include "model/records/SharedText.h"
#include "model/time/CalendarDay.h"
#include "model/time/Instant.h"
#include "platform/json/JSONTextWriter.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

// The checker, the writer and the readers of both forms of parsed JSON, walking each record's
// list of fields (model/records/RecordFields.h). The list follows the order of the keys' bytes, the
// order the file holds them in, so that reading finds each field with one forward pass over its
// object.
namespace vellory::fieldtable {

template<class T> struct Tag {
};

// ---- Checking what the file cannot hold ----
//
// `depth` counts the sections around a value, the value itself included when it is one.

void checkFinite(double value, std::string_view what);
void checkWhole(std::int64_t value, std::string_view what);
void checkInstant(Instant value);
void checkDay(const CalendarDay& day);
[[noreturn]] void failSectionsTooDeep(const KeyPath& path);
[[noreturn]] void failSectionsTooDeepToWrite();

// The sections around a record's fields: one more inside a section.
template<class R> constexpr int depthInside(int enclosing)
{
    return std::is_same_v<R, Section> ? enclosing + 1 : enclosing;
}

// Values the file holds whatever they are.
inline void checkValue(const std::string&, std::string_view, int)
{
}
inline void checkValue(const SharedText&, std::string_view, int)
{
}
inline void checkValue(bool, std::string_view, int)
{
}
template<HasRawValues E> void checkValue(E, std::string_view, int)
{
}
void checkValue(const TrimSize& trim, std::string_view, int);
template<Record R> void checkValue(const R& record, std::string_view, int enclosing);

inline void checkValue(double value, std::string_view what, int)
{
    checkFinite(value, what);
}
inline void checkValue(std::int64_t value, std::string_view what, int)
{
    checkWhole(value, what);
}
inline void checkValue(Instant value, std::string_view, int)
{
    checkInstant(value);
}
inline void checkValue(const CalendarDay& day, std::string_view, int)
{
    checkDay(day);
}
template<class T> void checkValue(const std::optional<T>& value, std::string_view what, int depth)
{
    if (value)
        checkValue(*value, what, depth);
}
template<class T> void checkValue(const std::vector<T>& values, std::string_view what, int depth)
{
    for (const auto& value : values)
        checkValue(value, what, depth);
}
template<class T> void checkValue(const CowList<T>& values, std::string_view what, int depth)
{
    for (const auto& value : values)
        checkValue(value, what, depth);
}

template<class R, class V> void checkField(const R& record, const Field<R, V>& field, int depth);

template<Record R> void checkValue(const R& record, std::string_view, int enclosing)
{
    const int depth = depthInside<R>(enclosing);
    if (std::is_same_v<R, Section> && depth > Section::maximumDepth)
        failSectionsTooDeepToWrite();
    std::apply([&](const auto&... fields) { (checkField(record, fields, depth), ...); }, Fields<R>::list);
}

template<class R, class V> void checkField(const R& record, const Field<R, V>& field, int depth)
{
    checkValue(record.*field.member, field.what, depth);
}

// ---- Writing ----

void writeValue(JSONTextWriter& out, const std::string& text);
void writeValue(JSONTextWriter& out, const SharedText& text);
void writeValue(JSONTextWriter& out, Instant value);
void writeValue(JSONTextWriter& out, const CalendarDay& day);
inline void writeValue(JSONTextWriter& out, bool value)
{
    out.boolean(value);
}
inline void writeValue(JSONTextWriter& out, std::int64_t value)
{
    out.integer(value);
}
inline void writeValue(JSONTextWriter& out, double value)
{
    out.number(value);
}
void writeValue(JSONTextWriter& out, const TrimSize& trim);
template<HasRawValues E> void writeValue(JSONTextWriter& out, E value)
{
    out.validString(rawValue(value));
}
template<class T> void writeValue(JSONTextWriter& out, const std::vector<T>& values);
template<class T> void writeValue(JSONTextWriter& out, const CowList<T>& values);
template<Record R> void writeValue(JSONTextWriter& out, const R& record);

template<class List> void writeList(JSONTextWriter& out, const List& values)
{
    out.beginArray();
    for (const auto& value : values)
        writeValue(out, value);
    out.endArray();
}
template<class T> void writeValue(JSONTextWriter& out, const std::vector<T>& values)
{
    writeList(out, values);
}
template<class T> void writeValue(JSONTextWriter& out, const CowList<T>& values)
{
    writeList(out, values);
}

template<class R, class V>
void writeField(JSONTextWriter& out, const R& record, const Field<R, V>& field, const JSONKey& key)
{
    out.key(key);
    writeValue(out, record.*field.member);
}
// An absent value leaves its key out.
template<class R, class V>
void writeField(JSONTextWriter& out, const R& record, const Field<R, std::optional<V>>& field, const JSONKey& key)
{
    if (const auto& value = record.*field.member) {
        out.key(key);
        writeValue(out, *value);
    }
}

// The record's keys as the writer puts them out, made once.
template<Record R> const auto& jsonKeysOf()
{
    static const auto keys = std::apply(
        [](const auto&... fields) { return std::array<JSONKey, sizeof...(fields)> {JSONKey(fields.key)...}; },
        Fields<R>::list);
    return keys;
}

template<Record R> void writeValue(JSONTextWriter& out, const R& record)
{
    static_assert(
        listsEveryMember<R>(), "Every member of a record has its line in the record's Fields list.");
    const auto& keys = jsonKeysOf<R>();
    out.beginObject();
    [&]<std::size_t... I>(std::index_sequence<I...>)
    {
        (writeField(out, record, std::get<I>(Fields<R>::list), keys[I]), ...);
    }
    (std::make_index_sequence<std::tuple_size_v<std::remove_cvref_t<decltype(Fields<R>::list)>>>());
    out.endObject();
}

// A page setup's default layouts (DefaultLayoutsField): an object keyed by the section kinds'
// names, in the order of those names. Read, one unreadable layout empties them all, and a key
// naming no section kind is skipped.
inline void checkField(const PageSetup&, const DefaultLayoutsField&, int)
{
}
void writeField(JSONTextWriter& out, const PageSetup& page, const DefaultLayoutsField& field, const JSONKey& key);

// ---- Reading ----
//
// The same for a JSONValue and for an element of a parsed JSONDocument (JSONNodeAccess). A value
// of the wrong JSON type, or an enumeration value nobody knows, throws JSONRecordError naming the
// key path; `depth` is as for checking.

template<class Node> std::string readValue(Tag<std::string>, const Node& value, const KeyPath& path, int)
{
    return std::string(recordreading::stringOf(value, path));
}
template<class Node> SharedText readValue(Tag<SharedText>, const Node& value, const KeyPath& path, int)
{
    return SharedText(recordreading::stringOf(value, path));
}
template<class Node> bool readValue(Tag<bool>, const Node& value, const KeyPath& path, int)
{
    if (const auto flag = JSONNodeAccess<Node>::boolean(value))
        return *flag;
    recordreading::failWrongType(JSONNodeAccess<Node>::kind(value), "a boolean", path);
}
template<class Node> std::int64_t readValue(Tag<std::int64_t>, const Node& value, const KeyPath& path, int)
{
    return recordreading::integerOf(value, path);
}
template<class Node> double readValue(Tag<double>, const Node& value, const KeyPath& path, int)
{
    if (const auto number = JSONNodeAccess<Node>::number(value))
        return *number;
    recordreading::failWrongType(JSONNodeAccess<Node>::kind(value), "a number", path);
}
template<class Node> Instant readValue(Tag<Instant>, const Node& value, const KeyPath& path, int)
{
    return recordreading::instantOf(value, path);
}
template<class Node> CalendarDay readValue(Tag<CalendarDay>, const Node& value, const KeyPath& path, int)
{
    const auto text = recordreading::stringOf(value, path);
    if (auto day = CalendarDay::parse(text))
        return *day;
    throw JSONRecordError(path.describe("Not a YYYY-MM-DD date: " + std::string(text)));
}
template<HasRawValues E, class Node> E readValue(Tag<E>, const Node& value, const KeyPath& path, int)
{
    return recordreading::enumerationValue<E>(value, path);
}
template<class T, class Node>
std::optional<T> readValue(Tag<std::optional<T>>, const Node& value, const KeyPath& path, int depth)
{
    return readValue(Tag<T> {}, value, path, depth);
}

template<Record R, class Node> void readRecordInto(R& record, const Node& value, const KeyPath& path, int enclosing);

// A value read into the place it stays. Text is copied once, straight into its string; anything
// else is read whole first, so that a value that fails to read leaves the place as it was.
template<class V, class Node> void readInto(V& place, const Node& value, const KeyPath& path, int depth)
{
    place = readValue(Tag<V> {}, value, path, depth);
}
template<class Node> void readInto(std::string& place, const Node& value, const KeyPath& path, int)
{
    const auto text = recordreading::stringOf(value, path);
    // A text too long to be held in place is made at its size: assigned, it would get room to grow.
    if (text.size() > place.capacity())
        place = std::string(text);
    else
        place.assign(text);
}
template<class Node> void readInto(std::optional<std::string>& place, const Node& value, const KeyPath& path, int)
{
    place.emplace(recordreading::stringOf(value, path));
}

template<class T, class Node>
std::vector<T> readList(const Node& value, const KeyPath& path, int depth)
{
    const auto& items = recordreading::arrayOf(value, path);
    std::vector<T> list;
    list.reserve(items.size());
    std::size_t index = 0;
    for (const auto& item : items) {
        // Records are read where they stay rather than moved there.
        if constexpr (Record<T>)
            readRecordInto(list.emplace_back(), item, KeyPath(path, index++), depth);
        else if constexpr (std::is_same_v<T, std::string>)
            list.emplace_back(recordreading::stringOf(item, KeyPath(path, index++)));
        else
            list.push_back(readValue(Tag<T> {}, item, KeyPath(path, index++), depth));
    }
    return list;
}
template<class T, class Node>
std::vector<T> readValue(Tag<std::vector<T>>, const Node& value, const KeyPath& path, int depth)
{
    return readList<T>(value, path, depth);
}
template<class T, class Node>
CowList<T> readValue(Tag<CowList<T>>, const Node& value, const KeyPath& path, int depth)
{
    return CowList<T>(readList<T>(value, path, depth));
}

// A named trim size is its name; another, an object of its sides.
template<class Node> TrimSize readValue(Tag<TrimSize>, const Node& value, const KeyPath& path, int depth);

template<class R, class V, class Node>
void readField(R& record, const Field<R, V>& field, const Node* value, const KeyPath& path, int depth)
{
    if (!value) {
        if (field.isRequired)
            recordreading::failRequired(KeyPath(path, field.key));
        if constexpr (std::is_same_v<V, std::string>) {
            if (!field.newIDPrefix.empty())
                record.*field.member = IDGen::make(field.newIDPrefix);
        }
        return;
    }
    const KeyPath at(path, field.key);
    if (!field.isLenient) {
        readInto(record.*field.member, *value, at, depth);
        return;
    }
    try {
        readInto(record.*field.member, *value, at, depth);
    } catch (const JSONRecordError&) {
    }
}

template<class Node>
void readField(PageSetup& page, const DefaultLayoutsField& field, const Node* value, const KeyPath& path, int depth);

template<class Tuple, std::size_t... I>
constexpr auto keysOf(const Tuple& fields, std::index_sequence<I...>)
{
    return std::array<std::string_view, sizeof...(I)> {std::get<I>(fields).key...};
}

// Whether a key of the file is the field's: keys are short, and comparing them here in words costs
// less than a call per key.
[[gnu::always_inline]] inline bool isKey(std::string_view fieldKey, std::string_view key)
{
    const std::size_t size = key.size();
    if (size != fieldKey.size())
        return false;
    const char* a = fieldKey.data();
    const char* b = key.data();
    const auto word = [](const char* at) {
        std::uint64_t value;
        std::memcpy(&value, at, sizeof value);
        return value;
    };
    if (size >= 8) {
        for (std::size_t at = 0; at + 8 < size; at += 8)
            if (word(a + at) != word(b + at))
                return false;
        return word(a + size - 8) == word(b + size - 8);
    }
    for (std::size_t at = 0; at < size; ++at)
        if (a[at] != b[at])
            return false;
    return true;
}

// What a record does once every field is read: most nothing.
template<class R> void finishReading(R&)
{
}
// A block's suggestions written against its present text share that text.
void finishReading(Block& block);

// The record's fields found in one pass over its object's members, in their order: each key is
// looked for first where the previous one was found, where it is in a file of ours. Of a key that
// repeats, the last value counts; a null value counts as none.
template<Record R, class Node> void readRecordInto(R& record, const Node& value, const KeyPath& path, int enclosing)
{
    using Access = JSONNodeAccess<Node>;
    const int depth = depthInside<R>(enclosing);
    if (std::is_same_v<R, Section> && depth > Section::maximumDepth)
        failSectionsTooDeep(path);
    if (!Access::isObject(value))
        recordreading::failWrongType(Access::kind(value), "an object", path);

    constexpr auto& fields = Fields<R>::list;
    constexpr std::size_t count = std::tuple_size_v<std::remove_cvref_t<decltype(fields)>>;
    static constexpr auto keys = keysOf(fields, std::make_index_sequence<count>());
    std::array<typename Access::Held, count> found {};
    std::array<bool, count> present {};
    std::size_t expected = 0;
    Access::forEachMemberInOrder(value, [&](std::string_view key, const Node& member) {
        std::size_t at = expected;
        if (at >= count || !isKey(keys[at], key)) {
            at = 0;
            while (at < count && !isKey(keys[at], key))
                ++at;
            if (at == count)
                return;
        }
        found[at] = Access::hold(member);
        present[at] = Access::kind(member) != JSONValue::Kind::null;
        expected = at + 1;
    });

    [&]<std::size_t... I>(std::index_sequence<I...>)
    {
        (readField(record, std::get<I>(fields), present[I] ? &Access::held(found[I]) : nullptr, path, depth),
            ...);
    }
    (std::make_index_sequence<count>());
    finishReading(record);
}

template<Record R, class Node> R readValue(Tag<R>, const Node& value, const KeyPath& path, int enclosing)
{
    R record {};
    readRecordInto(record, value, path, enclosing);
    return record;
}

} // namespace vellory::fieldtable
