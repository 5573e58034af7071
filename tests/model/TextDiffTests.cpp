/*
 * Checks TextDiff::diff from two sides: hand-written edits with the exact segments expected, and
 * random edits for which only a property is checked, that the segments put together again give
 * back both texts. Two further tests sit on either side of the size at which diff stops comparing
 * a changed middle token by token. PrintTo makes a mismatch readable in the test output.
 */
#include "model/search/TextDiff.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace vellory {

namespace TextDiff {
// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// Segment rather than move to the unnamed one below.
void PrintTo(const Segment& segment, std::ostream* out)
{
    // Indexed by the numeric value of the kind, so the order must follow the enumerators of Kind.
    static const char* const names[] = {"same", "removed", "added"};
    *out << names[static_cast<int>(segment.kind)] << "(\"" << segment.text << "\")";
}
} // namespace TextDiff

namespace {

using TextDiff::Kind;
using Segments = std::vector<TextDiff::Segment>;

TextDiff::Segment same(std::string text)
{
    return {Kind::same, std::move(text)};
}
TextDiff::Segment removed(std::string text)
{
    return {Kind::removed, std::move(text)};
}
TextDiff::Segment added(std::string text)
{
    return {Kind::added, std::move(text)};
}

// Joins the unchanged segments with those of one kind: Kind::removed gives back the original and
// Kind::added the proposal. For "The cat sat" against "The dog sat", the first gives "The cat sat"
// and the second "The dog sat".
std::string rebuilt(const Segments& segments, Kind changeKind)
{
    std::string text;
    for (const auto& segment : segments)
        if (segment.kind == Kind::same || segment.kind == changeKind)
            text += segment.text;
    return text;
}

struct DiffCase {
    const char* name;
    std::string original;
    std::string proposed;
    Segments expected;
};

TEST(TextDiff, segmentsOfTypicalEdits)
{
    // Neighbouring changes are expected as one removal and then one addition, even across a space
    // both texts share: "big red" against "small blue" is not split at its space. In the accented
    // row the first words differ only in how they are encoded, yet they belong to the change.
    const DiffCase cases[] = {
        {"one word replaced", "The cat sat", "The dog sat",
            {same("The "), removed("cat"), added("dog"), same(" sat")}},
        {"equal texts", "Just so.", "Just so.", {same("Just so.")}},
        {"both empty", "", "", {}},
        {"empty original", "", "New words", {added("New words")}},
        {"empty proposal", "Old words", "", {removed("Old words")}},
        {"two neighbouring words", "a big red dog", "a small blue dog",
            {same("a "), removed("big red"), added("small blue"), same(" dog")}},
        {"punctuation alone", "Stop. Go", "Stop! Go", {same("Stop"), removed("."), added("!"), same(" Go")}},
        {"straight apostrophe inside a word", "I don't know", "I won't know",
            {same("I "), removed("don't"), added("won't"), same(" know")}},
        {"curly apostrophe inside a word", "I don\u2019t know", "I won\u2019t know",
            {same("I "), removed("don\u2019t"), added("won\u2019t"), same(" know")}},
        {"apostrophe after a word's last letter", "the dogs' bowl", "the cats' bowl",
            {same("the "), removed("dogs'"), added("cats'"), same(" bowl")}},
        {"leading apostrophe is its own token", "'tis here", "'twas here",
            {same("'"), removed("tis"), added("twas"), same(" here")}},
        {"whitespace alone", "one two", "one  two", {same("one"), removed(" "), added("  "), same("two")}},
        {"accented letters stay in their word", "caf\u00e9 noir", "cafe\u0301 blanc",
            {removed("caf\u00e9 noir"), added("cafe\u0301 blanc")}},
        {"an emoji is one character", "go \U0001F600 now", "go \U0001F622 now",
            {same("go "), removed("\U0001F600"), added("\U0001F622"), same(" now")}},
        {"numbers are words", "page 12 of", "page 13 of",
            {same("page "), removed("12"), added("13"), same(" of")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextDiff::diff(c.original, c.proposed), c.expected) << c.name;
}

TEST(TextDiff, segmentsCompareUnderCanonicalEquivalence)
{
    EXPECT_EQ(same("caf\u00e9"), same("cafe\u0301"));
    EXPECT_NE(same("a"), added("a"));
}

// Every "," and ";" is a token of its own, so the middles below have exactly the sizes named.
std::string alternating(char first, char second, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += i % 2 == 0 ? first : second;
    return text;
}

TEST(TextDiff, middlesBeyondTheTableBoundAreOneRemovalAndOneAddition)
{
    // The old middle has 2001 tokens and the new one 1998 + 2 = 2000, which makes 4,002,000 pairs
    // against 4,000,000 in the next test. The "!" at both ends keeps the middles from sharing a
    // first or last token, which could shrink them.
    const std::string oldMiddle = alternating(',', ';', 2001);
    const std::string newMiddle = "!" + alternating(';', ',', 1998) + "!";
    const auto segments = TextDiff::diff("Begin " + oldMiddle + " end", "Begin " + newMiddle + " end");
    EXPECT_EQ(segments, (Segments {same("Begin "), removed(oldMiddle), added(newMiddle), same(" end")}));
}

TEST(TextDiff, middlesWithinTheTableBoundAreComparedTokenByToken)
{
    const std::string oldMiddle = alternating(',', ';', 2000);
    const std::string newMiddle = alternating(';', ',', 2000);
    const auto segments = TextDiff::diff("Begin " + oldMiddle + " end", "Begin " + newMiddle + " end");
    // All but one token of each middle are common; on the tie at the start the walk removes first.
    EXPECT_EQ(segments,
        (Segments {same("Begin "), removed(","), same(oldMiddle.substr(1)), added(","), same(" end")}));
}

TEST(TextDiff, randomEditsRebuildBothTexts)
{
    // Joined pieces can form new characters across their borders, such as "a" before the lone
    // accent, and "\xff" is not valid UTF-8.
    const std::vector<std::string> pieces = {"a", "b", "word", "\u00e9", "e\u0301", " ", "  ", "\n", "\r\n",
        "\t", "'", "\u2019", ",", ".", "\U0001F600", "\U0001F469\u200D\U0001F469\u200D\U0001F467", "1",
        "\u00a0", "\u0301", "\xff", "don't"};
    std::mt19937 generator(20240611); // fixed, so a failure can be replayed
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(0, 40), edit(0, 3);
    for (int round = 0; round < 2000; ++round) {
        std::vector<std::string> originalPieces;
        for (int i = length(generator); i > 0; --i)
            originalPieces.push_back(pieces[piece(generator)]);
        std::string original, proposed;
        for (const auto& p : originalPieces) {
            original += p;
            switch (edit(generator)) {
            case 0:
                break; // dropped
            case 1:
                proposed += pieces[piece(generator)];
                break; // replaced
            // Values 2 and 3 both land here, so about half of the pieces are kept.
            default:
                proposed += p;
                break;
            }
        }
        const auto segments = TextDiff::diff(original, proposed);
        // These are plain string comparisons, so a composed letter swapped for its decomposed form
        // fails here, although segment equality would accept it.
        ASSERT_EQ(rebuilt(segments, Kind::removed), original) << "round " << round;
        ASSERT_EQ(rebuilt(segments, Kind::added), proposed) << "round " << round;
    }
}

} // namespace
} // namespace vellory
