#pragma once

#include "model/file/RawValue.h"
#include "model/records/Project.h"
#include "model/records/RecordFields.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

// Walks over every field of a record's list (model/records/RecordFields.h), with a value that
// differs from any given one, so that a test can change one field at a time and know nothing else
// changed with it.
namespace vellory::testing {

// Every record with a list of fields, items and records within records included.
using ListedRecords = std::tuple<Project, Section, Block, Comment, Suggestion, SectionLayout, CodexEntry,
    EntryAttribute, PlotBeat, EntryImage, EntryRelation, ArtDirection, Margins, PageSetup, DayProgress>;

// A value unequal to the one given (for a record, its first field changed).
inline std::string changed(const std::string& text)
{
    return text + "x";
}
inline SharedText changed(const SharedText& text)
{
    return SharedText(std::string(text.str()) + "x");
}
inline bool changed(bool value)
{
    return !value;
}
inline std::int64_t changed(std::int64_t value)
{
    return value + 1;
}
inline double changed(double value)
{
    return value + 1;
}
inline Instant changed(Instant value)
{
    return value + std::chrono::duration<double>(1);
}
inline CalendarDay changed(const CalendarDay& day)
{
    return {day.year + 1, day.month, day.day};
}
inline TrimSize changed(const TrimSize& trim)
{
    return trim == TrimSize::a4 ? TrimSize::a5 : TrimSize::a4;
}
template<HasRawValues E> E changed(E value)
{
    const auto& table = RawValues<E>::table;
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].first == value)
            return table[(i + 1) % table.size()].first;
    return table[0].first;
}
template<class T> std::optional<T> changed(const std::optional<T>& value)
{
    return value ? std::nullopt : std::optional<T>(T {});
}
template<class T> std::vector<T> changed(std::vector<T> values)
{
    values.push_back(T {});
    return values;
}
template<class T> CowList<T> changed(CowList<T> values)
{
    values.push_back(T {});
    return values;
}
template<fieldtable::Record R> R changed(R record);

// Calls `visit(field)` for each field of R's list whose member a test can reach (the page setup's
// layouts are written their own way, and compared by the default comparison).
template<fieldtable::Record R, class Visit> void forEachField(Visit&& visit)
{
    std::apply(
        [&](const auto&... fields) {
            const auto one = [&](const auto& field) {
                if constexpr (fieldtable::isField<std::remove_cvref_t<decltype(field)>>)
                    visit(field);
            };
            (one(fields), ...);
        },
        fieldtable::Fields<R>::list);
}

template<fieldtable::Record R> R changed(R record)
{
    const auto& first = std::get<0>(fieldtable::Fields<R>::list);
    record.*first.member = changed(record.*first.member);
    return record;
}

// Calls `visit(type)` with a value of each listed record type.
template<class Visit> void forEachListedRecord(Visit&& visit)
{
    std::apply([&](auto... records) { (visit(records), ...); }, ListedRecords {});
}

} // namespace vellory::testing
