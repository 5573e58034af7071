/*
 * Checks JSON reading, the value type and both writers, mostly through tables of input and
 * expected result. Reading is strict about grammar, UTF-8 and depth, yet takes blank text as an
 * empty object; writing is lenient and replaces what JSON cannot hold. Many tests join the two
 * directions: a value is written, read back and compared, so they lean on equality, which has its
 * own test. The long-text tests repeat the escaping rules at many lengths and positions, because
 * the writer handles several bytes at a time.
 */
#include "platform/json/JSONValue.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

using vellory::JSONValue;
using Kind = JSONValue::Kind;
using namespace std::literals;

namespace {

// Returns the detail of the ParseError that reading the text must raise, after checking that
// what() carries the same message. Text that reads without error fails the running test but does
// not end it, and gives an empty string, so the caller's loop goes on to its other cases. An
// exception of another type is not caught here.
std::string parseErrorDetail(std::string_view text)
{
    try {
        JSONValue::parse(text);
    } catch (const JSONValue::ParseError& error) {
        EXPECT_STREQ(error.what(), error.detail().c_str());
        return error.detail();
    }
    ADD_FAILURE() << "read without error: " << text;
    return {};
}

// Opens depth arrays and closes them again, so the nesting is exactly depth: 3 gives [[[]]].
std::string nestedArrays(int depth)
{
    return std::string(depth, '[') + std::string(depth, ']');
}

} // namespace

TEST(JSONValue, readsEachKindAndScalarsAtTheTopLevel)
{
    struct Case {
        std::string text;
        JSONValue expected;
    };
    // Integers too long for 64 bits are read as the nearest double, not refused:
    // 33770991212220772352 is above 2^64. The long digits after an escaped quote belong to a
    // string and must stay text, which a search for long numbers that lost track of the quotes
    // would get wrong.
    const Case cases[] = {
        {"42", 42},
        {"-1.5e3", -1500.0},
        {"18446744073709551615", 18446744073709551615.0},
        {R"("hi")", "hi"},
        {"null", nullptr},
        {"true", true},
        {"false", false},
        {"[]", JSONValue::Array {}},
        {R"([1,"a",[null]])", JSONValue::Array {1, "a", JSONValue::Array {nullptr}}},
        {R"( {"a" : {"b" : []}} )",
            JSONValue::Object {{"a", JSONValue::Object {{"b", JSONValue::Array {}}}}}},
        {"33770991212220772352", 33770991212220772352.0},
        {R"([-99319051566668218368,"\"123456789012345678901",1.25e2,12345678901234567890123e-3])",
            JSONValue::Array {
                -99319051566668218368.0, "\"123456789012345678901", 125, 12345678901234567890.123}},
        {R"("a\/b")", "a/b"},
        {R"("\ud83d\ude00 \u00e9\n")", "\U0001F600 \u00e9\n"},
    };
    for (const auto& [text, expected] : cases) {
        const JSONValue value = JSONValue::parse(text);
        EXPECT_EQ(value.kind(), expected.kind()) << text;
        EXPECT_EQ(value, expected) << text;
    }
    EXPECT_EQ(JSONValue::parse("true").kind(), Kind::boolean);
    EXPECT_EQ(JSONValue::parse("1").kind(), Kind::number);
}

TEST(JSONValue, emptyOrWhiteSpaceOnlyTextReadsAsAnEmptyObject)
{
    // White space here is wider than JSON's own four characters: the last text is a no-break
    // space, an ideographic space and a line separator.
    for (std::string_view text : {""sv, "   "sv, "\n\r\n"sv, " \t\n"sv, "\u00a0\u3000\u2028"sv}) {
        const JSONValue value = JSONValue::parse(text);
        // This has to stop the test on null, because the next line dereferences the pointer.
        ASSERT_NE(value.objectValue(), nullptr) << text;
        EXPECT_TRUE(value.objectValue()->empty());
    }
    // The same wider white space may also stand around a real document.
    EXPECT_EQ(JSONValue::parse("\u00a0[1]\u3000\n"), JSONValue(JSONValue::Array {1}));
}

TEST(JSONValue, refusesTextThatIsNotStrictJSON)
{
    struct Case {
        std::string text;
        std::string detailMentions;
    };
    // An empty detailMentions is found in any message, so those cases only ask for some error with
    // a detail. 1e400 follows the grammar but exceeds the largest double, about 1.8e308, and is
    // refused rather than read as infinity. Of the UTF-8 cases, FF can start no character, C3
    // lacks its second byte, and ED A0 80 would encode the surrogate U+D800.
    const Case cases[] = {
        {R"({"a":1)", "not well-formed"},
        {"[1,]", "not well-formed"},
        {R"({"a":1,})", "not well-formed"},
        {"{} {}", "not well-formed"},
        {"{a:1}", ""},
        {"// note\n{}", ""},
        {"01", "number"},
        {"1e400", "number"},
        {"NaN", ""},
        {"tru", "true, false or null"},
        {R"("open)", "not closed"},
        {"\"tab\there\"", "control character"},
        {R"("\ud800")", "unpaired surrogate"},
        {R"("\udc00")", "unpaired surrogate"},
        {R"("\ud800\u0041")", "unpaired surrogate"},
        {R"("\x")", "escape"},
        {"\"\xff\"", "UTF-8"},
        {"\"\xc3\"", "UTF-8"},
        {"\"\xed\xa0\x80\"", "UTF-8"},
    };
    for (const auto& [text, detailMentions] : cases) {
        const std::string detail = parseErrorDetail(text);
        EXPECT_FALSE(detail.empty()) << text;
        EXPECT_NE(detail.find(detailMentions), std::string::npos) << text << " gave: " << detail;
    }
}

TEST(JSONValue, refusesNestingBeyondTheLimitWithoutCrashing)
{
    // Exactly maxDepth levels are still allowed, and must be written back unchanged as well as
    // read.
    EXPECT_EQ(
        JSONValue::parse(nestedArrays(JSONValue::maxDepth)).compactText(), nestedArrays(JSONValue::maxDepth));

    // One array inside maxDepth - 1 objects makes exactly maxDepth levels, so this is the deepest
    // mixed text that must be read.
    std::string deepestObject;
    for (int i = 0; i < JSONValue::maxDepth - 1; ++i)
        deepestObject += R"({"a":)";
    deepestObject += "[1]" + std::string(JSONValue::maxDepth - 1, '}');
    EXPECT_NO_THROW(JSONValue::parse(deepestObject));

    // The first text is one array too deep. The second is one too deep only if objects and arrays
    // count toward the same limit. The last puts a number too long for 64 bits inside 513 arrays,
    // where the depth message must still be the one reported.
    for (const std::string& text : {nestedArrays(JSONValue::maxDepth + 1),
             "{\"a\":" + nestedArrays(JSONValue::maxDepth) + "}", nestedArrays(100'000),
             std::string(513, '[') + "123456789012345678901234" + std::string(513, ']')}) {
        EXPECT_EQ(parseErrorDetail(text), "The text is nested deeper than 512 arrays and objects.")
            << text.size();
    }
    // This text is both too deep and never closed, so the test asks for an error without fixing
    // which of the two is named.
    EXPECT_NE(parseErrorDetail(std::string(100'000, '[')), "");
}

TEST(JSONValue, aRepeatedKeyKeepsTheLastMember)
{
    // The output is sorted by key, so this shows which value survives, not where the member stood.
    EXPECT_EQ(JSONValue::parse(R"({"a":1,"b":2,"a":3})").compactText(), R"({"a":3,"b":2})");
}

TEST(JSONValue, intValueOnlyForIntegralNumbersBelowNineQuadrillion)
{
    struct Case {
        JSONValue value;
        std::optional<std::int64_t> expected;
    };
    // The bounds themselves are left out: 8999999999999999 is accepted and 9e15 is not, with
    // either sign. The range lies below 2^53 = 9007199254740992, up to which a double holds every
    // integer exactly, so an accepted value has not been rounded. Negative zero counts as 0, and
    // the text "7" is not converted.
    const Case cases[] = {
        {7.0, 7},
        {-7.0, -7},
        {-0.0, 0},
        {7.5, std::nullopt},
        {8'999'999'999'999'999.0, 8'999'999'999'999'999},
        {-8'999'999'999'999'999.0, -8'999'999'999'999'999},
        {9e15, std::nullopt},
        {-9e15, std::nullopt},
        {1e16, std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {"7", std::nullopt},
        {true, std::nullopt},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(value.intValue(), expected) << value.compactText();
}

TEST(JSONValue, accessorsAnswerOnlyForTheirOwnKind)
{
    const JSONValue number = 1;
    EXPECT_EQ(number.doubleValue(), 1.0);
    EXPECT_EQ(number.boolValue(), std::nullopt);
    EXPECT_EQ(number.stringValue(), nullptr);
    EXPECT_EQ(number.arrayValue(), nullptr);
    EXPECT_EQ(number.objectValue(), nullptr);
    EXPECT_FALSE(number.isNull());
    EXPECT_EQ(number.find("a"), nullptr);
    EXPECT_TRUE(JSONValue().isNull());
    EXPECT_EQ(JSONValue(true).boolValue(), true);
    // 2^40 does not fit into 32 bits, so this shows that a 64-bit integer arrives uncut.
    EXPECT_EQ(JSONValue(std::int64_t {1} << 40).doubleValue(), 1099511627776.0);

    // The value is not const, so objectValue gives access to the stored members, and one added
    // through it is found by the next lookup.
    JSONValue object = JSONValue::Object {{"a", "x"}};
    ASSERT_NE(object.find("a"), nullptr);
    EXPECT_EQ(*object.find("a")->stringValue(), "x");
    EXPECT_EQ(object.find("b"), nullptr);
    (*object.objectValue())["b"] = JSONValue::Array {};
    ASSERT_NE(object.find("b"), nullptr);
    EXPECT_EQ(object.find("b")->kind(), Kind::array);
}

TEST(JSONValue, constructorsNeverTurnTextIntoABoolean)
{
    EXPECT_EQ(JSONValue("yes").kind(), Kind::string);
    // A char array decays to char*, whose built-in conversion to bool would be preferred over a
    // user-defined one to a string class. The kind shows that the text was taken as text.
    char buffer[] = "mutable";
    EXPECT_EQ(JSONValue(buffer).kind(), Kind::string);
    EXPECT_EQ(JSONValue("view"sv).kind(), Kind::string);
    EXPECT_EQ(JSONValue(nullptr).kind(), Kind::null);
    // Other pointers convert to bool too; refusing them at compile time keeps a forgotten
    // dereference from turning into true.
    EXPECT_FALSE((std::is_constructible_v<JSONValue, int*>));
    EXPECT_FALSE((std::is_constructible_v<JSONValue, const JSONValue*>));

    // Array order is kept, "b" before "a": sorting applies to object keys only.
    EXPECT_EQ(JSONValue::stringArray({"b", "a"}).compactText(), R"(["b","a"])");
    EXPECT_EQ(JSONValue::optionalString("x"), JSONValue("x"));
    EXPECT_TRUE(JSONValue::optionalString(std::nullopt).isNull());
}

TEST(JSONValue, datesAreUTCWithWholeSeconds)
{
    using namespace std::chrono;
    // The fraction is dropped, not rounded: 59.999 seconds stays at 59 instead of moving on to
    // 09:31:00.
    const auto time = sys_days(2026y / March / 1) + 9h + 30min + 59s + 999ms;
    EXPECT_EQ(*JSONValue::date(time).stringValue(), "2026-03-01T09:30:59Z");
    // Before 1970 the count is negative. This time is half a second before zero, and cutting
    // toward zero would give 1970-01-01T00:00:00Z, so it has to be rounded down.
    EXPECT_EQ(*JSONValue::date(sys_days(1969y / December / 31) + 23h + 59min + 59s + 500ms).stringValue(),
        "1969-12-31T23:59:59Z");
    EXPECT_EQ(*JSONValue::date(sys_days(1812y / January / 5)).stringValue(), "1812-01-05T00:00:00Z");
}

TEST(JSONValue, equalityFollowsKindsNumbersAndCanonicalEquivalence)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(JSONValue::parse(JSONValue(3).compactText()), JSONValue(3.0));
    EXPECT_NE(JSONValue(1), JSONValue(true));
    EXPECT_NE(JSONValue(0), JSONValue(nullptr));
    EXPECT_NE(JSONValue("1"), JSONValue(1));
    EXPECT_EQ(JSONValue(0.0), JSONValue(-0.0));
    // NaN differs from itself, as in floating-point arithmetic, so equality cannot be used to look
    // for one.
    EXPECT_NE(JSONValue(nan), JSONValue(nan));
    // The two spellings, a single accented letter and an e followed by a combining accent, are
    // canonically equivalent though their bytes differ. Leaving the accent out makes a different
    // text.
    EXPECT_EQ(JSONValue("caf\u00e9"), JSONValue("cafe\u0301"));
    EXPECT_NE(JSONValue("caf\u00e9"), JSONValue("cafe"));
    EXPECT_EQ(JSONValue("\u212a"), JSONValue("K")); // Kelvin sign
    EXPECT_NE(JSONValue(JSONValue::Array {1, 2}), JSONValue(JSONValue::Array {2, 1}));
    EXPECT_NE(JSONValue(JSONValue::Array {1}), JSONValue(JSONValue::Array {1, 1}));

    // Keys follow the same equivalence as string values. Beyond that, the objects must agree in
    // every member's value and in the number of members, as the three unequal cases show.
    const JSONValue composed = JSONValue::Object {{"caf\u00e9", 1}, {"z", 2}};
    const JSONValue decomposed = JSONValue::Object {{"cafe\u0301", 1}, {"z", 2}};
    EXPECT_EQ(composed, decomposed);
    EXPECT_NE(composed, JSONValue(JSONValue::Object {{"cafe\u0301", 1}, {"z", 3}}));
    EXPECT_NE(composed, JSONValue(JSONValue::Object {{"cafe", 1}, {"z", 2}}));
    EXPECT_NE(composed, JSONValue(JSONValue::Object {{"caf\u00e9", 1}}));
    // Lookup follows equality here: the composed spelling finds a member stored under the
    // decomposed one.
    ASSERT_NE(decomposed.find("caf\u00e9"), nullptr);
    EXPECT_EQ(decomposed.find("caf\u00e9")->intValue(), 1);
}

TEST(JSONValue, compactTextSortsKeysAndHasNoSpaces)
{
    JSONValue::Object object;
    object["b"] = JSONValue::Array {1, 2.5, "x y"};
    object["a"] = JSONValue::Object {{"d", nullptr}, {"c", false}};
    // "A" comes before "a" in the output because its character code is lower, 65 against 97; the
    // order does not ignore case.
    object["A"] = JSONValue::Object {};
    EXPECT_EQ(JSONValue(object).compactText(), R"({"A":{},"a":{"c":false,"d":null},"b":[1,2.5,"x y"]})");
}

TEST(JSONValue, writesNumbersAsIntegersOrShortestRoundTripText)
{
    struct Case {
        double number;
        std::string text;
    };
    // Whole numbers are written as plain digits within the range that intValue accepts, and 9e15
    // is the first to get an exponent. Negative zero loses its sign, which the comparison after
    // reading does not notice, since 0 == -0.0. 5e-324 is the smallest positive double, and a
    // third needs 16 digits to come back exactly.
    const Case cases[] = {
        {3.0, "3"},
        {-0.0, "0"},
        {-42.0, "-42"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {8'999'999'999'999'999.0, "8999999999999999"},
        {9e15, "9e+15"},
        {1e16, "1e+16"},
        {1e300, "1e+300"},
        {5e-324, "5e-324"},
        {1.0 / 3.0, "0.3333333333333333"},
    };
    for (const auto& [number, text] : cases) {
        EXPECT_EQ(JSONValue(number).compactText(), text);
        EXPECT_EQ(*JSONValue::parse(text).doubleValue(), number) << text;
    }
}

TEST(JSONValue, randomDoublesSurviveARoundTripBitForBit)
{
    // The fixed seed gives the same numbers on every run, so a failure can be repeated.
    std::mt19937_64 random(20260301);
    JSONValue::Array numbers;
    while (numbers.size() < 30'000) {
        const double number = std::bit_cast<double>(random());
        // Random bits also form NaN and infinity, which are written as null, and negative zero,
        // which is written as 0. None of them could come back with the same bits, so they are left
        // out.
        if (std::isfinite(number) && number != 0.0)
            numbers.push_back(number);
    }
    const JSONValue read = JSONValue::parse(JSONValue(numbers).compactText());
    // The sizes must agree before the loop indexes both arrays.
    ASSERT_EQ(read.arrayValue()->size(), numbers.size());
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const double number = *numbers[i].doubleValue();
        ASSERT_EQ(std::bit_cast<std::uint64_t>(*(*read.arrayValue())[i].doubleValue()),
            std::bit_cast<std::uint64_t>(number))
            << JSONValue(number).compactText();
    }
}

TEST(JSONValue, nonFiniteNumbersAreWrittenAsNullInPlace)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // JSON has no form for these numbers. Writing null in their place keeps the array at three
    // elements and the member under its key, where leaving them out would shift or lose data.
    const JSONValue value = JSONValue::Object {
        {"name", "x"},
        {"scores", JSONValue::Array {1, nan, -infinity}},
        {"z", JSONValue::Object {{"w", infinity}}},
    };
    EXPECT_EQ(value.compactText(), R"({"name":"x","scores":[1,null,null],"z":{"w":null}})");
    EXPECT_EQ(JSONValue(nan).compactText(), "null");
    EXPECT_EQ(JSONValue(nan).prettyText(), "null");
}

TEST(JSONValue, escapesOnlyQuotesBackslashesAndControlCharacters)
{
    struct Case {
        std::string text;
        std::string written;
    };
    const Case cases[] = {
        {"a/b", R"("a/b")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"back\\slash", R"("back\\slash")"},
        {"\n\r\t\b\f", R"("\n\r\t\b\f")"},
        {"\x01\x1f"s + '\0', R"("\u0001\u001f\u0000")"},
        {"\x7f", "\"\x7f\""},
        {"caf\u00e9 \u2028 \U0001F600 \u6f22", "\"caf\u00e9 \u2028 \U0001F600 \u6f22\""},
        {"bad \xff byte \xc3", "\"bad \uFFFD byte \uFFFD\""},
        {"\xed\xa0\x80", "\"\uFFFD\uFFFD\uFFFD\""},
    };
    for (const auto& [text, written] : cases) {
        EXPECT_EQ(JSONValue(text).compactText(), written);
        // Keys must be escaped by the same rules as string values.
        EXPECT_EQ(JSONValue(JSONValue::Object {{text, 1}}).compactText(), "{" + written + ":1}");
        // Even a text that held invalid bytes must give output that the strict reader accepts.
        EXPECT_NO_THROW(JSONValue::parse(written)) << written;
    }
    EXPECT_EQ(*JSONValue::parse(JSONValue("\x01\"\\/\n").compactText()).stringValue(), "\x01\"\\/\n");
}

// Long texts are looked at many bytes at a time: what needs escaping or replacing is found
// wherever it stands in them.
TEST(JSONValue, escapesLongTextsAsItEscapesShortOnes)
{
    const std::string prose = "The keeper climbed the stair to the lamp";
    const struct {
        std::string inner;
        std::string written;
    } cases[] = {
        {"\"", R"(\")"},
        {"\\", R"(\\)"},
        {"\n", R"(\n)"},
        {"\x1f", R"(\u001f)"},
        {"\x7f", "\x7f"},
        {"caf\u00e9", "caf\u00e9"},
        {"\xff", "\uFFFD"},
    };
    for (const auto& [inner, written] : cases) {
        // The positions lie around 16 and just before 32. The prose is 40 bytes long, so the last
        // cut puts the special text between two whole copies.
        for (std::size_t cut : {0, 7, 15, 16, 17, 31, 40}) {
            const std::string text = prose.substr(0, cut) + inner + prose;
            EXPECT_EQ(JSONValue(text).compactText(), "\"" + prose.substr(0, cut) + written + prose + "\"")
                << cut << " " << written;
        }
    }
}

// Texts of every length up to a few blocks, with a byte to escape (or a letter outside ASCII) at
// each place in turn: the text is copied many bytes at a time, in overlapping words when short, and
// the escape must land where the byte stood whatever the text's length.
TEST(JSONValue, escapesEveryByteWhereverItStandsInATextOfAnyLength)
{
    // This is longer than the 40 bytes used at most, so substr(0, length) gives the full length
    // asked for.
    const std::string letters = "The keeper climbed the stair to the lamp at dusk and wound it";
    const struct {
        std::string inner;
        std::string written;
    } cases[] = {{"\"", R"(\")"}, {"\\", R"(\\)"}, {"\x01", R"(\u0001)"}, {"\xc3\xa9", "\xc3\xa9"}};
    for (std::size_t length = 0; length <= 40; ++length) {
        const std::string plain = letters.substr(0, length);
        EXPECT_EQ(JSONValue(plain).compactText(), "\"" + plain + "\"");
        for (std::size_t at = 0; at < length; ++at) {
            for (const auto& [inner, written] : cases) {
                // The byte at this place is replaced, not pushed along: with length 5 and place 2,
                // a quote turns "The k" into "Th" k". Only the two-byte letter makes the text
                // longer.
                const std::string text = plain.substr(0, at) + inner + plain.substr(at + 1);
                const std::string expected = plain.substr(0, at) + written + plain.substr(at + 1);
                EXPECT_EQ(JSONValue(text).compactText(), "\"" + expected + "\"") << length << " " << at;
                EXPECT_EQ(
                    JSONValue(JSONValue::Object {{text, true}}).compactText(), "{\"" + expected + "\":true}")
                    << length << " " << at;
            }
        }
    }
}

// Beyond 64 levels the indentation is longer than the writer copies at once.
TEST(JSONValue, prettyTextIndentsDeepNestingByTheSameRule)
{
    // Value and expected text are built from the inside out. The object will end up inside 70
    // arrays, so its member is indented by 71 levels, 142 spaces, and its closing brace by 140.
    JSONValue value = JSONValue::Object {{"x", "y"}};
    std::string expected
        = "{\n" + std::string(2 * 71, ' ') + "\"x\" : \"y\"\n" + std::string(2 * 70, ' ') + "}";
    // Each round wraps one more array around both. At level 70 the elements get 140 spaces and the
    // closing bracket 138; at level 1 they get 2 and none. The inner lines already have their
    // final indentation, so only the new ones need any.
    for (int level = 70; level > 0; --level) {
        value = JSONValue::Array {value, 1};
        const std::string indent(2 * static_cast<std::size_t>(level), ' ');
        expected = "[\n" + indent + expected + ",\n" + indent + "1\n" + indent.substr(2) + "]";
    }
    EXPECT_EQ(value.prettyText(), expected);
    EXPECT_EQ(JSONValue::parse(value.prettyText()), value);
}

TEST(JSONValue, prettyTextIndentsTwoSpacesWithSpacedColons)
{
    // The members are given out of order to show that this form sorts keys too, and the empty
    // array and object must stay on one line.
    const JSONValue value = JSONValue::Object {
        {"b", JSONValue::Array {1, JSONValue::Object {{"c", "d"}}, JSONValue::Array {}}},
        {"a", JSONValue::Object {}},
        {"e", nullptr},
    };
    EXPECT_EQ(value.prettyText(), R"({
  "a" : {},
  "b" : [
    1,
    {
      "c" : "d"
    },
    []
  ],
  "e" : null
})");
    EXPECT_EQ(JSONValue(true).prettyText(), "true");
    EXPECT_EQ(JSONValue(JSONValue::Array {}).prettyText(), "[]");
    EXPECT_EQ(JSONValue::parse(value.prettyText()), value);
}

TEST(JSONValue, aDocumentReadsBackEqualFromBothTexts)
{
    const std::string text
        = R"({"tools":[{"name":"list_projects","inputSchema":{"type":"object","properties":{}},
        "limits":[0,-1,2.75,1e21,12345678901234]}],"id":7,"ok":true,"note":null,"path":"a/b",
        "text":"Ma\u00f1ana \u2014 \"quoted\"\n","deep":[[[["x"]]]]})";
    const JSONValue value = JSONValue::parse(text);
    EXPECT_EQ(JSONValue::parse(value.compactText()), value);
    EXPECT_EQ(JSONValue::parse(value.prettyText()), value);
    // Going through the indented text must not change a number, a key or an escape in the compact
    // one.
    EXPECT_EQ(JSONValue::parse(value.prettyText()).compactText(), value.compactText());
    EXPECT_EQ(value.find("id")->intValue(), 7);
    EXPECT_EQ(*(*value.find("tools")->arrayValue())[0].find("limits")->arrayValue(),
        (JSONValue::Array {0, -1, 2.75, 1e21, std::int64_t {12345678901234}}));
}
