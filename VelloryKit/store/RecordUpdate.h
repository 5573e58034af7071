#pragma once

#include "model/records/RecordFields.h"

#include <bitset>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace vellory {

template<class> struct MemberPointer;
template<class R, class V> struct MemberPointer<V R::*> {
    using Holder = R;
    using Value = V;
};

// Some fields of a record, given to change one the store holds: the fields given are set, the
// others left as they are. Any field of the record's list (RecordFields.h) may be given but
// `fixed`, its identifier:
//
//     EntryUpdate().set<&CodexEntry::name>("Mara").set<&CodexEntry::summary>("A pilot.")
template<fieldtable::Record R, auto fixed> class RecordUpdate {
    template<auto member> using ValueOf = typename MemberPointer<decltype(member)>::Value;

    template<auto member> static constexpr std::size_t indexOf()
    {
        static_assert(std::is_same_v<typename MemberPointer<decltype(member)>::Holder, R>,
            "An update gives fields of its own record.");
        if constexpr (std::is_same_v<decltype(member), decltype(fixed)>)
            static_assert(member != fixed, "A record's identifier is not changed by an update.");
        constexpr std::size_t index = fieldtable::indexOf(member);
        static_assert(index < fieldtable::fieldCount<R>, "The field is in the record's Fields list.");
        return index;
    }

public:
    template<auto member> RecordUpdate& set(ValueOf<member> value) &
    {
        values_.*member = std::move(value);
        given_.set(indexOf<member>());
        return *this;
    }
    template<auto member> RecordUpdate&& set(ValueOf<member> value) &&
    {
        return std::move(set<member>(std::move(value)));
    }

    // The value given for the field; null when it is not given.
    template<auto member> const ValueOf<member>* given() const
    {
        return given_.test(indexOf<member>()) ? &(values_.*member) : nullptr;
    }

    // Gives the field under the key the value it holds in the record. False for a key of no field,
    // and for the identifier's.
    bool setFrom(std::string_view key, const R& record)
    {
        bool found = false;
        [&]<std::size_t... I>(std::index_sequence<I...>)
        {
            (copyField(key, record, I, std::get<I>(fieldtable::Fields<R>::list), found), ...);
        }
        (std::make_index_sequence<fieldtable::fieldCount<R>>());
        return found;
    }

    // Sets the fields given in the record.
    void applyTo(R& record) &&
    {
        [&]<std::size_t... I>(std::index_sequence<I...>)
        {
            (applyField(record, I, std::get<I>(fieldtable::Fields<R>::list)), ...);
        }
        (std::make_index_sequence<fieldtable::fieldCount<R>>());
    }

private:
    template<class F> void applyField(R& record, std::size_t index, const F& field)
    {
        if constexpr (fieldtable::isField<F>) {
            if (given_.test(index))
                record.*field.member = std::move(values_.*field.member);
        }
    }

    template<class F>
    void copyField(std::string_view key, const R& record, std::size_t index, const F& field, bool& found)
    {
        if constexpr (fieldtable::isField<F>) {
            if constexpr (std::is_same_v<decltype(field.member), decltype(fixed)>) {
                if (field.member == fixed)
                    return;
            }
            if (field.key != key)
                return;
            values_.*field.member = record.*field.member;
            given_.set(index);
            found = true;
        }
    }

    R values_ {};
    std::bitset<fieldtable::fieldCount<R>> given_ {};
};

} // namespace vellory
