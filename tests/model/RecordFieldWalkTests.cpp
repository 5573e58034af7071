/*
 * Checks equality for every listed record type, field by field, using the support walkers
 * forEachListedRecord and forEachField. The first test confirms that the field lists name every
 * member; the other two depend on that, since a member left off a list would not be walked and its
 * comparison would go untested.
 */
#include "model/records/Project.h"
#include "support/FieldWalk.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace vellory {
namespace {

using testing::changed;
using testing::forEachField;
using testing::forEachListedRecord;

// Selects the field types the canonical comparison test applies to, including optional text and
// lists of text. Fields of other types are skipped there.
template<class V>
constexpr bool isText
    = std::is_same_v<V,
          std::
              string> || std::is_same_v<V, SharedText> || std::is_same_v<V, std::optional<std::string>> || std::is_same_v<V, std::vector<std::string>>;

TEST(RecordFieldWalk, everyMemberOfEveryRecordIsListed)
{
    forEachListedRecord([](auto record) {
        using R = decltype(record);
        EXPECT_TRUE(fieldtable::listsEveryMember<R>()) << typeid(R).name();
    });
}

// A record differing in one field alone is another record, whichever the field.
TEST(RecordFieldWalk, equalitySeesEachFieldAlone)
{
    forEachListedRecord([](auto base) {
        using R = decltype(base);
        EXPECT_TRUE(base == R(base)) << typeid(R).name();
        forEachField<R>([&](const auto& field) {
            // A fresh copy for each field keeps the earlier changes out, so exactly one field
            // differs in each comparison.
            R other = base;
            other.*field.member = changed(base.*field.member);
            EXPECT_FALSE(base == other) << typeid(R).name() << " " << field.key;
        });
    });
}

// Every text of every record compares canonically: "é" typed precomposed equals "e" with a combining
// accent, and differs from another letter.
TEST(RecordFieldWalk, textsCompareCanonically)
{
    const std::string composed = "Caf\u00e9";
    const std::string decomposed = "Cafe\u0301";
    // The sample supplies just the type. A list needs braces to become one element holding the
    // text; the other types are constructed from the string directly.
    const auto texts = [](auto sample, const std::string& text) {
        using T = decltype(sample);
        if constexpr (std::is_same_v<T, std::vector<std::string>>)
            return T {text};
        else
            return T(text);
    };
    int compared = 0;
    forEachListedRecord([&](auto base) {
        using R = decltype(base);
        forEachField<R>([&](const auto& field) {
            using V = typename std::remove_cvref_t<decltype(field)>::Value;
            if constexpr (isText<V>) {
                R a = base;
                R b = base;
                R c = base;
                a.*field.member = texts(V {}, composed);
                b.*field.member = texts(V {}, decomposed);
                c.*field.member = texts(V {}, "Cafe");
                EXPECT_TRUE(a == b) << typeid(R).name() << " " << field.key;
                EXPECT_FALSE(a == c) << typeid(R).name() << " " << field.key;
                ++compared;
            }
        });
    });
    // Guards against an empty pass: if isText matched nothing, no expectation above would run and
    // the test would still succeed.
    EXPECT_GT(compared, 30);
}

} // namespace
} // namespace vellory
