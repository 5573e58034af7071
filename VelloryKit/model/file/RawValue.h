#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace vellory {

// Every enumeration written to a file or sent on the wire specialises RawValues with its cases in
// declaration order, each beside the text that stands for it. The helpers below read that one table,
// so a case's raw value, its parsing and the list of all cases can never disagree.
template<class E> struct RawValues;

template<class E>
concept HasRawValues = requires
{
    RawValues<E>::table;
};

template<HasRawValues E> constexpr std::string_view rawValue(E value)
{
    for (const auto& [candidate, raw] : RawValues<E>::table)
        if (candidate == value)
            return raw;
    return {};
}

// The case whose raw value is exactly `raw` (letter case included), or nothing.
template<HasRawValues E> constexpr std::optional<E> fromRawValue(std::string_view raw)
{
    for (const auto& [candidate, text] : RawValues<E>::table)
        if (text == raw)
            return candidate;
    return std::nullopt;
}

// Every case in declaration order.
template<HasRawValues E> constexpr auto allCases()
{
    constexpr auto& table = RawValues<E>::table;
    return [&]<std::size_t... I>(std::index_sequence<I...>)
    {
        return std::array<E, sizeof...(I)> {table[I].first...};
    }
    (std::make_index_sequence<table.size()>());
}

} // namespace vellory
