#pragma once

#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

// Each record's fields listed once, below the record: a specialisation of Fields<R> whose `list`
// pairs every member with its key in the project file, in the order of the keys' bytes (the order
// the file holds them in). The file's writer and readers walk the list (model/file), and so do the
// records' equality (RecordEquality.h) and the store's updates (store/RecordUpdate.h): a member
// added to a record is saved, compared and updatable once it has its line here, and a record whose
// list misses a member does not compile.
namespace vellory::fieldtable {

template<class R> struct Fields;

template<class R>
concept Record = requires
{
    Fields<R>::list;
};

// One member of a record under its key.
template<class R, class V> struct Field {
    using Holder = R;
    using Value = V;

    std::string_view key;
    V R::*member;
    // Named when a number cannot be written: "The word target is too large to be written."
    std::string_view what {};
    bool isRequired = false;
    // An unreadable value keeps the record's default rather than failing the file.
    bool isLenient = false;
    // An identifier missing from the file is made anew with this prefix.
    std::string_view newIDPrefix {};

    constexpr Field required() const
    {
        Field copy = *this;
        copy.isRequired = true;
        return copy;
    }
    constexpr Field lenient() const
    {
        Field copy = *this;
        copy.isLenient = true;
        return copy;
    }
    constexpr Field newIDWith(std::string_view prefix) const
    {
        Field copy = *this;
        copy.newIDPrefix = prefix;
        return copy;
    }
    constexpr Field named(std::string_view description) const
    {
        Field copy = *this;
        copy.what = description;
        return copy;
    }
};

template<class R, class V> constexpr Field<R, V> field(std::string_view key, V R::*member)
{
    return {key, member};
}

template<class F> inline constexpr bool isField = false;
template<class R, class V> inline constexpr bool isField<Field<R, V>> = true;

template<Record R>
inline constexpr std::size_t fieldCount = std::tuple_size_v<std::remove_cvref_t<decltype(Fields<R>::list)>>;

namespace detail {

// Stands for a value of any type in a record's braced initialiser.
struct AnyValue {
    template<class T> operator T() const;
};

template<class R, std::size_t... I> constexpr bool initialisedBy(std::index_sequence<I...>)
{
    return requires
    {
        R {(void(I), AnyValue {})...};
    };
}

// The members of the record, counted as the most values its braced initialiser takes.
template<class R, std::size_t count = 0> constexpr std::size_t memberCount()
{
    if constexpr (initialisedBy<R>(std::make_index_sequence<count + 1>()))
        return memberCount<R, count + 1>();
    else
        return count;
}

} // namespace detail

// Whether the record's list holds each of its members: one left out would be neither saved nor
// compared, and an edit of it alone would be taken for no change and dropped.
template<Record R> constexpr bool listsEveryMember()
{
    return detail::memberCount<R>() == fieldCount<R>;
}

// The position of the member in the record's list.
template<Record R, class V> constexpr std::size_t indexOf(V R::*member)
{
    std::size_t found = fieldCount<R>;
    [&]<std::size_t... I>(std::index_sequence<I...>)
    {
        const auto match = [&](std::size_t index, const auto& field) {
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(field)>, Field<R, V>>) {
                if (field.member == member)
                    found = index;
            }
        };
        (match(I, std::get<I>(Fields<R>::list)), ...);
    }
    (std::make_index_sequence<fieldCount<R>>());
    return found;
}

} // namespace vellory::fieldtable
