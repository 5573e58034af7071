#include "platform/text/Graphemes.h"
#include "platform/text/Text.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <clocale>
#include <string>
#include <thread>
#include <vector>

using namespace vellory::text;

namespace {

std::string utf8(const char8_t* text)
{
    return reinterpret_cast<const char*>(text);
}

// A text written as its grapheme clusters, so the expected boundaries come from the test, not ICU.
struct Clusters {
    std::vector<std::string> clusters;

    std::string text() const
    {
        std::string all;
        for (const auto& cluster : clusters)
            all += cluster;
        return all;
    }

    // The byte index of the last cluster that starts at or before a UTF-16 offset.
    std::size_t expectedByteIndex(std::int64_t utf16Offset) const
    {
        std::size_t bytes = 0;
        std::int64_t units = 0;
        for (const auto& cluster : clusters) {
            const auto length = static_cast<std::int64_t>(toUTF16(cluster).size());
            if (units + length > utf16Offset)
                return bytes;
            bytes += cluster.size();
            units += length;
        }
        return bytes;
    }
};

} // namespace

TEST(TextOffsets, anEmojiIsNeverSplitAndOffsetsOutsideTheTextClamp)
{
    const std::string text = utf8(u8"a😀b");
    ASSERT_EQ(text.size(), 6u);
    EXPECT_EQ(utf16Length(text), 4);
    const std::vector<std::pair<std::int64_t, std::size_t>> cases {
        {-5, 0}, {0, 0}, {1, 1}, {2, 1}, {3, 5}, {4, 6}, {5, 6}, {1000, 6}};
    for (const auto& [offset, byteIndex] : cases)
        EXPECT_EQ(byteIndexForUTF16Offset(text, offset), byteIndex) << "offset " << offset;
}

TEST(TextOffsets, offsetsSnapBackToTheStartOfTheirGraphemeCluster)
{
    const std::vector<Clusters> texts {
        {{"x", utf8(u8"👩‍👩‍👧"), "y"}},
        {{utf8(u8"e\u0301"), "a", utf8(u8"e\u0301\u0323")}},
        {{utf8(u8"🇫🇷"), utf8(u8"🇩🇪"), "!"}},
        {{utf8(u8"👍🏽"), " ", utf8(u8"é")}},
        {{"a", "\r\n", "b"}},
        {{utf8(u8"Ω"), utf8(u8"ж"), utf8(u8"日"), utf8(u8"😀"), utf8(u8"😀"), "\r\n", "\n", "\r", utf8(u8"é"),
            "\t"}},
        {{utf8(u8"\u1100\u1161\u11A8"), utf8(u8"한")}},
        {{"l", "o", "n", "g", " ", "a", "s", "c", "i", "i", " ", "r", "u", "n", utf8(u8"😀")}},
    };
    for (const auto& clusters : texts) {
        const std::string text = clusters.text();
        SCOPED_TRACE(text);
        const std::int64_t length = utf16Length(text);
        EXPECT_EQ(length, static_cast<std::int64_t>(toUTF16(text).size()));
        EXPECT_EQ(graphemeCount(text), static_cast<std::int64_t>(clusters.clusters.size()));
        for (std::int64_t offset = -1; offset <= length + 1; ++offset) {
            const std::size_t index = byteIndexForUTF16Offset(text, offset);
            EXPECT_EQ(index, clusters.expectedByteIndex(offset)) << "offset " << offset;
            EXPECT_LE(utf16OffsetForByteIndex(text, index), std::max<std::int64_t>(offset, 0));
        }
    }
}

TEST(TextOffsets, byteIndicesMapToUTF16OffsetsCountingFromTheirCodePoint)
{
    const std::string text = utf8(u8"a😀bé");
    const std::vector<std::pair<std::size_t, std::int64_t>> cases {
        {0, 0}, {1, 1}, {2, 1}, {4, 1}, {5, 3}, {6, 4}, {7, 4}, {8, 5}, {9, 5}, {100, 5}};
    for (const auto& [byteIndex, offset] : cases)
        EXPECT_EQ(utf16OffsetForByteIndex(text, byteIndex), offset) << "byte " << byteIndex;
}

TEST(TextOffsets, graphemeBoundaryAtOrBeforeAnIndexInsideACodePointFindsTheClusterStart)
{
    const std::string text = utf8(u8"ab\u0301😀");
    EXPECT_EQ(graphemeBoundaryAtOrBefore(text, 1), 1u);
    EXPECT_EQ(graphemeBoundaryAtOrBefore(text, 3), 1u); // inside the combining mark
    EXPECT_EQ(graphemeBoundaryAtOrBefore(text, 4), 4u);
    EXPECT_EQ(graphemeBoundaryAtOrBefore(text, 6), 4u); // inside the emoji
    EXPECT_EQ(graphemeBoundaryAtOrBefore(text, 99), text.size());
}

// Stepping by clusters over plain ASCII takes a shorter way; it must land where the break rules do,
// also next to line ends and marks that join the letter before them.
TEST(Graphemes, stepsLandOnTheBoundariesTheRulesGive)
{
    const std::string texts[] = {
        "The keeper climbed the stair to the lamp and watched the harbour all night long.",
        "Line one\r\nline two\r\n\r\nand three, with a lone \r in it and a lone \n too.",
        "A cafe\u0301 by the quay, a na\u0308ive gull, and \U0001F469\u200D\U0001F467 on the pier at dawn.",
        // Typographic prose: runs of ASCII longer and shorter than sixteen bytes between characters
        // outside it, a mark right after such a run, line ends beside them.
        "\u201CThe keeper\u2019s lamp,\u201D she said \u2014 \u201Cthe harbour\u2019s quiet.\u201D\r\n"
        "Caf\u00e9 au lait by the sixteen-byte quaye\u0301\r\n\u00e9\r\n\u2019\n\u00e9t\u00e9 \U0001F30A "
        "tide.",
    };
    for (const auto& text : texts) {
        const auto all = vellory::graphemes::boundaries(text);
        for (std::size_t i = 0; i < all.size(); ++i) {
            for (std::size_t count : {1, 5, 20, 60, 200}) {
                EXPECT_EQ(vellory::graphemes::forward(text, all[i], static_cast<std::int64_t>(count)),
                    all[std::min(i + count, all.size() - 1)])
                    << text << " from " << all[i] << " by " << count;
                EXPECT_EQ(vellory::graphemes::backward(text, all[i], static_cast<std::int64_t>(count)),
                    all[i >= count ? i - count : 0])
                    << text << " from " << all[i] << " by " << count;
            }
        }
    }
}

TEST(TextEncoding, validationRejectsEveryIllFormedSequence)
{
    const std::vector<std::pair<std::string, bool>> cases {
        {"", true}, {utf8(u8"plain, é, 日本, 😀"), true}, {"\xC0\xAF", false}, // overlong '/'
        {"\xED\xA0\x80", false}, // a surrogate
        {"\xF4\x90\x80\x80", false}, // above U+10FFFF
        {"\xF0\x9F\x98", false}, // truncated emoji
        {"a\x80", false}, // stray continuation byte
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(isValidUTF8(text), valid) << ::testing::PrintToString(text);
}

TEST(TextEncoding, illFormedBytesReadAsReplacementCharactersEverywhereAlike)
{
    const std::vector<std::pair<std::string, std::u16string>> cases {
        {"a\xFF"
         "b",
            u"a\uFFFDb"},
        {"\xF0\x9F\x98!", u"\uFFFD!"}, // a truncated sequence is one replacement
        {"\xC0\xAF", u"\uFFFD\uFFFD"},
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(::testing::PrintToString(text));
        EXPECT_EQ(toUTF16(text), expected);
        EXPECT_EQ(validOrRepairedUTF8(text), toUTF8(expected));
        EXPECT_EQ(utf16Length(text), static_cast<std::int64_t>(expected.size()));
        EXPECT_EQ(byteIndexForUTF16Offset(text, utf16Length(text)), text.size());
        EXPECT_EQ(utf16OffsetForByteIndex(text, text.size()), utf16Length(text));
    }
}

TEST(TextEncoding, roundTripsThroughUTF16AndReplacesUnpairedSurrogates)
{
    const std::string text = utf8(u8"Ünïcode 👩‍👩‍👧 日本 \u2028 end");
    EXPECT_EQ(toUTF8(toUTF16(text)), text);
    EXPECT_EQ(toUTF16(text), u"Ünïcode 👩‍👩‍👧 日本 \u2028 end");
    const std::u16string lone {u'a', char16_t(0xD83D), u'b', char16_t(0xDE00)};
    EXPECT_EQ(toUTF8(lone), utf8(u8"a\uFFFDb\uFFFD"));
}

TEST(TextNormalization, canonicallyEquivalentTextsAreEqualAndOthersAreNot)
{
    struct Case {
        std::string a, b;
        bool equal;
    };
    const std::vector<Case> cases {
        {utf8(u8"e\u0301"), utf8(u8"\u00E9"), true},
        {utf8(u8"Cafe\u0301 noir"), utf8(u8"Café noir"), true},
        {utf8(u8"a\u0323\u0302"), utf8(u8"a\u0302\u0323"), true}, // combining marks in either order
        {utf8(u8"\u1100\u1161"), utf8(u8"\uAC00"), true}, // Hangul jamo and syllable
        {utf8(u8"\u212B"), utf8(u8"\u00C5"), true}, // Angstrom sign
        {"same", "same", true},
        {utf8(u8"é"), "e", false},
        {utf8(u8"e\u0301"), utf8(u8"e\u0300"), false},
        {utf8(u8"ﬁ"), "fi", false}, // only compatibility-equivalent
        {"abc", "abd", false},
        {"", " ", false},
        {utf8(u8"e\u0301") + "\xFF", utf8(u8"\u00E9") + "\xFF", true}, // ill-formed bytes pass through
        {"a\xFF", "a\xFE", false},
    };
    for (const auto& [a, b, equal] : cases) {
        EXPECT_EQ(canonicallyEqual(a, b), equal) << a << " vs " << b;
        EXPECT_EQ(canonicallyEqual(b, a), equal) << b << " vs " << a;
    }
}

TEST(TextNormalization, nfcComposesAndLeavesComposedTextAlone)
{
    EXPECT_EQ(nfc(utf8(u8"Cafe\u0301")), utf8(u8"Caf\u00E9"));
    EXPECT_EQ(nfc(utf8(u8"\u212B")), utf8(u8"\u00C5"));
    EXPECT_EQ(nfc(utf8(u8"déjà vu 😀")), utf8(u8"déjà vu 😀"));
    EXPECT_EQ(nfc(""), "");
}

TEST(TextTrim, whiteSpaceIsTheUnicodeProperty)
{
    for (const char32_t c : {U' ', U'\t', U'\n', U'\u0085', U'\u00A0', U'\u1680', U'\u2028', U'\u3000'})
        EXPECT_TRUE(isWhiteSpace(c)) << std::uint32_t(c);
    for (const char32_t c : {U'a', U'_', U'\u200B', U'\uFEFF', U'\U0001F600'})
        EXPECT_FALSE(isWhiteSpace(c)) << std::uint32_t(c);
}

TEST(TextTrim, theTwoSetsDifferInNewlines)
{
    struct Case {
        std::string text, withoutWhitespace, withoutWhitespaceAndNewlines;
    };
    const std::vector<Case> cases {
        {" \t a b \t ", "a b", "a b"},
        {utf8(u8"\u00A0x\u00A0"), "x", "x"}, // no-break space is Zs
        {utf8(u8"\u3000x\u202F\u1680"), "x", "x"}, // more Zs
        {utf8(u8"\u0085x\u0085"), utf8(u8"\u0085x\u0085"), "x"}, // next line is only a newline
        {utf8(u8"\u2028x\u2029"), utf8(u8"\u2028x\u2029"), "x"}, // Zl and Zp
        {"\n\v\fx\r\n", "\n\v\fx\r\n", "x"},
        {utf8(u8"\u200Bx\uFEFF"), utf8(u8"\u200Bx\uFEFF"), utf8(u8"\u200Bx\uFEFF")}, // format characters stay
        {utf8(u8" \u00A0\t\n"), "\n", ""},
        {"", "", ""},
        {"\xFF \xFF", "\xFF \xFF", "\xFF \xFF"}, // ill-formed bytes are not space
        {" \xE2\x80", "\xE2\x80", "\xE2\x80"}, // nor is a truncated U+2028
        {utf8(u8"\u00E9 \u00E9"), utf8(u8"\u00E9 \u00E9"), utf8(u8"\u00E9 \u00E9")},
    };
    for (const auto& [text, withoutWhitespace, withoutWhitespaceAndNewlines] : cases) {
        SCOPED_TRACE(::testing::PrintToString(text));
        EXPECT_EQ(trimWhitespace(text), withoutWhitespace);
        EXPECT_EQ(trimWhitespaceAndNewlines(text), withoutWhitespaceAndNewlines);
    }
}

TEST(TextWords, countsWordsByUnicodeWordBoundaries)
{
    const std::vector<std::pair<std::string, std::int64_t>> cases {
        {"", 0},
        {"   \n\t", 0},
        {utf8(u8"—…!"), 0},
        {"don't", 1},
        {utf8(u8"don\u2019t stop"), 2},
        {"Hello, world!", 2},
        {"Jean-Luc", 2},
        {"It's 3.14 and 1,000 items.", 5},
        {"2024", 1},
        {"$5 #tag", 2},
        {"under_score", 1},
        {"example.com", 1},
        {utf8(u8"e\u0301te\u0301 ici"), 2},
        {utf8(u8"日本語の文章です"), 4}, // split by dictionary: 日本語 の 文章 です
        {utf8(u8"中文字符"), 2},
        {utf8(u8"カタカナ"), 1},
        {utf8(u8"สวัสดีครับ"), 2},
        {utf8(u8"😀 👩‍👩‍👧"), 0}, // pictographs are not words
        {utf8(u8"hi 😀 there"), 2},
        {"one\ntwo\tthree\r\nfour", 4},
    };
    for (const auto& [text, words] : cases)
        EXPECT_EQ(countWords(text), words) << text;
}

TEST(TextWords, countsDoNotDependOnTheProcessLocale)
{
    // ICU's default locale comes from the environment; en_US_POSIX and Swedish tailor word breaks
    // ("example.com" is two words under POSIX, "a:b" one in Swedish). Fresh threads get fresh
    // iterators, so none made before the change is reused.
    const icu::Locale original = icu::Locale::getDefault();
    for (const char* locale : {"en_US_POSIX", "sv"}) {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(locale), status);
        ASSERT_TRUE(U_SUCCESS(status));
        std::int64_t dotted = -1;
        std::int64_t colon = -1;
        std::thread([&] {
            dotted = countWords("example.com");
            colon = countWords("a:b");
        }).join();
        EXPECT_EQ(dotted, 1) << locale;
        EXPECT_EQ(colon, 2) << locale;
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(original, status);
}

TEST(TextWords, resultsAreTheSameUnderAGermanCLocale)
{
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    const std::string text = utf8(u8"\u00A0Grüße, 3,5 Äpfel\u2028");
    EXPECT_EQ(countWords(text), 3);
    EXPECT_EQ(graphemeCount(text), 18);
    EXPECT_EQ(trimWhitespace(text), utf8(u8"Grüße, 3,5 Äpfel\u2028"));
    EXPECT_EQ(trimWhitespaceAndNewlines(text), utf8(u8"Grüße, 3,5 Äpfel"));
    EXPECT_TRUE(canonicallyEqual(text, nfc(text)));
    std::setlocale(LC_ALL, previous.c_str());
}
