/*
 * Checks text search from the finder up to a search of a whole project. TextFinder folds case and
 * accents and reports an occurrence as byte offsets into the unfolded text; Search::snippet cuts
 * an excerpt around the first occurrence, and Search::run collects one match for each field that
 * holds the query. Text can be folded on the spot or searched in a form kept with it, and the
 * tests require the same results either way. Offsets count UTF-8 bytes, whereas excerpt radii
 * count whole characters as a reader sees them.
 */
#include "model/search/Search.h"
#include "platform/text/TextFinder.h"
#include "support/Repeated.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vellory {
namespace {

using testing::repeated;

TEST(Search, findsWithoutRegardToCaseOrDiacritics)
{
    // Only whether the query occurs is checked here; positions have their own tests. An empty
    // query finds nothing, and neither does one that becomes empty by folding.
    struct Case {
        const char* query;
        const char* text;
        bool found;
    };
    const Case cases[] = {
        {"cafe", "Caf\u00e9", true},
        {"cafe", "CAF\u00c9", true},
        {"cafe", "cafe\u0301 au lait", true}, // decomposed accent
        {"CAF\u00c9", "a cafe", true},
        {"\u00c9t\u00e9", "ete", true},
        {"strasse", "Stra\u00dfe", true},
        {"\u0130stanbul", "istanbul", true},
        {"\u00f8", "o", false}, // a stroke is part of the letter, not a mark on it
        {"cafe", "caff", false},
        {"", "anything", false},
        {"\u0301", "cafe\u0301", false}, // a query of marks alone is empty once folded
        {"x", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextFinder(c.query).find(c.text).has_value(), c.found) << c.query << " in " << c.text;
}

TEST(Search, occurrenceCoversWholeCharactersOfTheText)
{
    // "e" matches the base of a decomposed é; the occurrence takes its accent along.
    EXPECT_EQ(TextFinder("cafe").find("le cafe\u0301!"), (TextOccurrence {3, 9}));
    // Offsets are bytes, with the end exclusive. "Stra" fills bytes 0 to 3 and the sharp s bytes 4
    // and 5, so two folded letters map back to {4, 6}.
    EXPECT_EQ(TextFinder("ss").find("Stra\u00dfe"), (TextOccurrence {4, 6}));
}

// Plain ASCII text is searched where it is, sixteen bytes at a time: occurrences at either end, across
// those sixteen-byte steps and in texts shorter than one step must all be the first, whatever the case.
TEST(Search, findsTheFirstOccurrenceInASCIIText)
{
    // The length matters: expected offsets below are 90 plus the position in the text that
    // follows. In "the harbour" the word starts 4 bytes in, which gives {94, 101}.
    const std::string filler = repeated("The keeper climbed the stair. ", 3); // 90 bytes
    struct Case {
        const char* name;
        std::string query;
        std::string text;
        std::optional<TextOccurrence> expected;
    };
    // Thirteen x's put "hArBoUr" at bytes 13 to 19, on both sides of the step boundary at 16. The
    // text "hxxxxxr" has the query's first and last letters at the right distance, so a candidate
    // must still be compared in full. For "{1984}" the search has to pass over "[1984] ", 7 bytes,
    // and start at 97. A query ending in a carriage return takes the line feed too, so it ends at
    // 98 and not 97.
    const Case cases[] = {
        {"at the start", "harbour", "Harbour lights" + filler, TextOccurrence {0, 7}},
        {"at the very end", "HARBOUR", filler + "the harbour", TextOccurrence {94, 101}},
        {"across a step", "harbour", repeated("x", 13) + "hArBoUr" + filler, TextOccurrence {13, 20}},
        {"first of several", "gull", filler + "Gull, gull, GULL", TextOccurrence {90, 94}},
        {"shorter than a step", "ab", "xxAB", TextOccurrence {2, 4}},
        {"the whole text", "keeper", "KEEPER", TextOccurrence {0, 6}},
        {"longer than the text", "lighthouse", "light", std::nullopt},
        {"nowhere", "lighthouse", filler, std::nullopt},
        {"first and last bytes but not between", "harbour", filler + "hxxxxxr", std::nullopt},
        // Bytes that differ from a letter by the case bit alone ('@' and '`', '[' and '{').
        {"not letters", "{1984}", filler + "[1984] {1984}", TextOccurrence {97, 103}},
        {"a line break", "tide\nturned", filler + "The tide\nturned", TextOccurrence {94, 105}},
        // A query that folds to more than ASCII never occurs in ASCII text.
        {"query outside ASCII", "\u00f8", filler, std::nullopt},
        // Carriage return and line feed are one character: the occurrence takes both.
        {"ends inside a line break", "stair.\r", filler + "stair.\r\nNext", TextOccurrence {90, 98}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextFinder(c.query).find(c.text), c.expected) << c.name;

    // Text outside ASCII that folds into the query, before a plain occurrence: the first still wins.
    EXPECT_EQ(TextFinder("keeper").find("\u212Aeeper and keeper"), (TextOccurrence {0, 8}));
}

// A block's text is searched in the form it keeps (as it is when ASCII, else folded once, and mapped
// back to its own bytes): occurrences and excerpts must be those of folding the text afresh, also
// where folding changes the text's length or joins and splits characters.
TEST(Search, aKeptFoldedTextFindsWhatFoldingAfreshFinds)
{
    struct Case {
        const char* name;
        const char* query;
        std::string text;
        std::optional<TextOccurrence> expected;
        // The excerpt three characters either side.
        std::optional<std::string> near;
    };
    const Case cases[] = {
        {"sharp s folds to ss", "strasse", "Die Stra\u00dfe ist lang", TextOccurrence {4, 11},
            "\u2026ie Stra\u00dfe is\u2026"},
        {"ss inside a sharp s", "ss", "Stra\u00dfe", TextOccurrence {4, 6}, "\u2026tra\u00dfe"},
        {"capital sharp s", "STRASSE", "GROSSE \u1E9ESTRA\u1E9EE", TextOccurrence {10, 18},
            "\u2026E \u1E9ESTRA\u1E9EE"},
        {"a ligature whole", "office", "the o\uFB03ce door", TextOccurrence {4, 10},
            "\u2026he o\uFB03ce do\u2026"},
        {"ending inside a ligature", "of", "o\uFB03ce", TextOccurrence {0, 4}, "o\uFB03ce"},
        {"starting inside a ligature", "fice", "o\uFB03ce", TextOccurrence {1, 6}, "o\uFB03ce"},
        {"a combining accent in the text", "cafe", "le cafe\u0301 au lait", TextOccurrence {3, 9},
            "le cafe\u0301 au\u2026"},
        {"composed query, decomposed text", "caf\u00e9", "le cafe\u0301!", TextOccurrence {3, 9},
            "le cafe\u0301!"},
        {"capitals and an accent in the query", "CAF\u00c9", "le caf\u00e9 noir", TextOccurrence {3, 8},
            "le caf\u00e9 no\u2026"},
        // The root locale: a dotted capital I folds to i, a dotless i stays itself.
        {"dotted capital I", "istanbul", "\u0130STANBUL road", TextOccurrence {0, 9},
            "\u0130STANBUL ro\u2026"},
        {"dotless i stays apart", "ilik", "ILIK \u0131l\u0131k", TextOccurrence {0, 4}, "ILIK \u0131l\u2026"},
        {"capital I never finds a dotless i", "I", "\u0131", std::nullopt, std::nullopt},
        {"final sigma", "\u03c3\u03bf\u03c6\u03bf\u03c3",
            "\u039f \u03a3\u039f\u03a6\u039f\u03a3 \u03c3\u03bf\u03c6\u03cc\u03c2", TextOccurrence {3, 13},
            "\u039f \u03a3\u039f\u03a6\u039f\u03a3 \u03c3\u03bf\u2026"},
        {"a titlecase digraph folds to one letter", "dzo", "\u01C5o and more", std::nullopt, std::nullopt},
        {"kelvin sign before a plain occurrence", "keeper", "\u212Aeeper and keeper", TextOccurrence {0, 8},
            "\u212Aeeper an\u2026"},
        {"a query of marks only", "\u0301", "cafe\u0301", std::nullopt, std::nullopt},
        {"ill-formed bytes", "e b",
            "caf\xff"
            "e bar",
            TextOccurrence {4, 7},
            "\u2026af\xff"
            "e bar"},
        {"emoji around", "tide", "\U0001F30A the TIDE \U0001F30A", TextOccurrence {9, 13},
            "\u2026he TIDE \U0001F30A"},
        {"flag and joined clusters", "gull", "\U0001F1EC\U0001F1E7 gull\u200D\U0001F426 x",
            TextOccurrence {9, 16}, "\U0001F1EC\U0001F1E7 gull\u200D\U0001F426 x"},
        {"line breaks near", "lamp", "one\r\nlamp\r\ntwo", TextOccurrence {5, 9},
            "\u2026ne\r lamp\r tw\u2026"},
        {"after many accents", "end",
            "\u00e9\u00e8\u00ea\u00eb\u00e0\u00e2\u00e4\u00f4\u00f6\u00fb\u00fc the END",
            TextOccurrence {27, 30}, "\u2026he END"},
        {"hangul jamo and syllable", "\uD55C", "\u1112\u1161\u11AB \uD55C", TextOccurrence {0, 9},
            "\u1112\u1161\u11AB \uD55C"},
        {"nowhere", "harbour", "caf\u00e9 au lait", std::nullopt, std::nullopt},
        {"an empty text", "x", "", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const TextFinder finder(c.query);
        // The finder folds the text itself here; the next call is handed a text folded beforehand.
        // Both must give offsets into the original bytes.
        EXPECT_EQ(finder.find(c.text), c.expected) << c.name;
        EXPECT_EQ(finder.find(c.text, FoldedText(c.text)), c.expected) << c.name;
        // ASCII text is searched directly through findInASCII, and other text through its folded
        // form. The loop repeats the search on the same object, so a result that changes once the
        // folded form has been used would show.
        const SharedText kept(c.text);
        for (int search = 0; search < 2; ++search)
            EXPECT_EQ(
                kept.isASCII() ? finder.findInASCII(kept.str()) : finder.find(kept.str(), kept.folded()),
                c.expected)
                << c.name;
        // No occurrence means no excerpt at all, so the two expectations are empty in the same
        // cases. Around "lamp" the excerpt counts a carriage return with its line feed as one
        // character, then prints the line feed as a space and keeps the carriage return.
        EXPECT_EQ(Search::snippet(c.query, c.text, 3), c.near) << c.name;

        // Through a project's block, searched twice: the second search reads the kept form.
        Project project {.id = "prj_a"};
        Section section {.id = "sec_a"};
        section.blocks = {Block {.id = "blk_a", .text = kept}};
        project.sections = {section};
        for (int search = 0; search < 2; ++search) {
            // The two flags choose the manuscript and the codex entries. Only the manuscript is
            // searched, and the block's text is the one place where the query can occur.
            const auto matches = Search::run(c.query, project, true, false);
            // Must stop the test on a mismatch, since the first match is read below.
            ASSERT_EQ(matches.size(), c.expected ? 1u : 0u) << c.name;
            if (c.expected) {
                EXPECT_EQ(matches[0].snippet, Search::snippet(c.query, c.text, Search::snippetRadius))
                    << c.name;
            }
        }
    }
}

TEST(Search, snippetsShowTheRadiusAroundTheFirstOccurrence)
{
    const std::string before = repeated("a", 100), after = repeated("b", 100);
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    // The radius is 60 characters to each side: a space and 59 letters in the long texts. An
    // ellipsis stands only where text was cut off, so "x Anna" has none in front. A family emoji
    // is five code points and 18 bytes but counts once, so 60 of the 70 remain. Line feeds turn
    // into spaces while a carriage return stays.
    const Case cases[] = {
        {"short text whole", "A short text with Anna in it.", "A short text with Anna in it."},
        {"middle of a long text", before + " Anna " + after,
            "\u2026" + repeated("a", 59) + " Anna " + repeated("b", 59) + "\u2026"},
        {"start of a long text", "Anna " + after, "Anna " + repeated("b", 59) + "\u2026"},
        {"end of a long text", before + " Anna", "\u2026" + repeated("a", 59) + " Anna"},
        {"line feeds become spaces", "one\ntwo Anna\r\nthree", "one two Anna\r three"},
        {"first of several occurrences", "x Anna " + after + " Anna",
            "x Anna " + repeated("b", 59) + "\u2026"},
        {"emoji count as one character", repeated("\U0001F469\u200D\U0001F469\u200D\U0001F467", 70) + "Anna",
            "\u2026" + repeated("\U0001F469\u200D\U0001F469\u200D\U0001F467", 60) + "Anna"},
        {"accented letters count as one character", repeated("e\u0301", 70) + "Anna",
            "\u2026" + repeated("e\u0301", 60) + "Anna"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Search::snippet("anna", c.text, Search::snippetRadius), c.expected) << c.name;
    // Text without the query gives no value; it does not fall back to the beginning of the text.
    EXPECT_EQ(Search::snippet("anna", "no one here", 60), std::nullopt);
}

// Puts the word into nearly every searchable field, with a few fields that must stay out of the
// results: the first synopsis, the alias "lamp", the attribute "Eyes" and a scene break without
// text. One block holds the word three times, and one of the two beats names no section. Tests
// index into the matches by position, so adding a field that matches shifts their expectations.
Project searchedProject()
{
    Project project {.id = "prj_a"};
    Section parent {.id = "sec_p", .title = "Lantern", .synopsis = "No match", .notes = "lantern notes"};
    parent.blocks = {Block {.id = "blk_1", .text = "The lantern, the LANTERN, the lant\u00e9rn."},
        Block {.id = "blk_2", .kind = BlockKind::note, .text = "Check the lantern"},
        Block {.id = "blk_3", .kind = BlockKind::sceneBreak}};
    parent.children = {Section {.id = "sec_c", .title = "Lantern light"}};
    project.sections = {parent, Section {.id = "sec_q", .synopsis = "A lantern again"}};
    project.entries = {CodexEntry {.id = "ent_a",
        .kind = EntryKind::item,
        .name = "Lantern",
        .aliases = {"lamp", "the lantern", "old lantern"},
        .summary = "A brass lantern",
        .attributes = {{"atr_a", "Eyes", "green"}, {"atr_b", "Lantern", "none"}},
        .body = "lantern body",
        .beats = {{"bt_a", "The lantern breaks", "sec_c"}, {"bt_b", "Lantern lost", std::nullopt}}}};
    return project;
}

// A section gives its own fields first, then its blocks, then its children, before the next
// section follows. Entries come after the whole manuscript, with their beats last. Each alias
// counts as a field of its own, which is why "entry ent_a alias" appears twice.
TEST(Search, oneMatchPerFieldManuscriptFirstInTreeOrder)
{
    const auto matches = Search::run("lantern", searchedProject(), true, true);
    std::vector<std::string> found;
    for (const auto& match : matches)
        found.push_back(match.type + " " + match.id + " " + match.field);
    EXPECT_EQ(found,
        (std::vector<std::string> {"section sec_p title", "section sec_p notes", "block blk_1 text",
            "block blk_2 note", "section sec_c title", "section sec_q synopsis", "entry ent_a name",
            "entry ent_a alias", "entry ent_a alias", "entry ent_a summary", "entry ent_a attribute",
            "entry ent_a body", "beat bt_a beat", "beat bt_b beat"}));
    // Three occurrences in one text still make a single match, and the excerpt is built around the
    // first.
    EXPECT_EQ(matches[2].snippet, "The lantern, the LANTERN, the lant\u00e9rn.");
    EXPECT_EQ(matches[2].sectionID, "sec_p");
    EXPECT_EQ(matches[2].entryID, std::nullopt);
    // A match on a section carries its identifier in id and leaves sectionID empty; blocks use
    // sectionID for the section that holds them.
    EXPECT_EQ(matches[0].sectionID, std::nullopt);
    // For a beat, sectionID is the section the beat names, if it names one, and entryID is the
    // entry it belongs to.
    EXPECT_EQ(matches[12].sectionID, "sec_c");
    EXPECT_EQ(matches[12].entryID, "ent_a");
    EXPECT_EQ(matches[13].sectionID, std::nullopt);
    EXPECT_EQ(matches[13].entryID, "ent_a");
}

// The query runs from the key across the colon into the value, so it can only match when both are
// joined as "Eyes: green" before searching. The excerpt shows the joined text as well.
TEST(Search, attributesAreSearchedAsKeyColonValue)
{
    const auto matches = Search::run("eyes: g", searchedProject(), true, true);
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_EQ(matches[0].field, "attribute");
    EXPECT_EQ(matches[0].snippet, "Eyes: green");
}

// With both halves switched off nothing is searched, and an empty query matches nothing even with
// both switched on.
TEST(Search, scopeSwitchesLeaveOutTheirHalf)
{
    const auto project = searchedProject();
    for (const auto& match : Search::run("lantern", project, true, false))
        EXPECT_TRUE(match.type == "section" || match.type == "block") << match.type;
    for (const auto& match : Search::run("lantern", project, false, true))
        EXPECT_TRUE(match.type == "entry" || match.type == "beat") << match.type;
    EXPECT_TRUE(Search::run("lantern", project, false, false).empty());
    EXPECT_TRUE(Search::run("", project, true, true).empty());
}

} // namespace
} // namespace vellory
