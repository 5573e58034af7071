#pragma once

#include "model/records/CowList.h"
#include "model/records/RecordFields.h"
#include "platform/text/TextEquality.h"

#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace vellory::fieldtable {

// Texts compare as the records' texts do (TextEquality.h); every other value, a record's list or a
// record within one included, by its own ==.
inline bool sameValue(const std::string& a, const std::string& b)
{
    return sameText(a, b);
}
inline bool sameValue(const std::optional<std::string>& a, const std::optional<std::string>& b)
{
    return sameOptionalText(a, b);
}
inline bool sameValue(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    return sameTexts(a, b);
}
template<class T> bool sameValue(const T& a, const T& b)
{
    return a == b;
}

template<class T> inline constexpr bool isListValue = false;
template<class T> inline constexpr bool isListValue<std::vector<T>> = true;
template<class T> inline constexpr bool isListValue<CowList<T>> = true;

template<bool lists, class R, class F> bool sameFieldIf(const R& a, const R& b, const F& field)
{
    if constexpr (isListValue<typename F::Value> != lists)
        return true;
    else
        return sameValue(a.*field.member, b.*field.member);
}

// Two records are equal when every field of their list is: the single values first, the lists,
// which cost the most, after them.
template<Record R> bool sameFields(const R& a, const R& b)
{
    static_assert(
        listsEveryMember<R>(), "Every member of a record has its line in the record's Fields list.");
    // Lists of sections share them one by one: a record is often compared with itself.
    if (&a == &b)
        return true;
    return std::apply(
        [&](const auto&... fields) {
            return (sameFieldIf<false>(a, b, fields) && ...) && (sameFieldIf<true>(a, b, fields) && ...);
        },
        Fields<R>::list);
}

} // namespace vellory::fieldtable
