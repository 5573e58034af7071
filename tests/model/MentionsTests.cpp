/*
 * Checks how the names of story bible entries are found in text. The helpers build small projects
 * from a few entries, and matched flattens the matches into strings, so one comparison covers both
 * ranges and owners. The tests go from the variants a name gives, through matching and the caching
 * of matchers, to the mentions gathered by section, project and entry. Ranges count UTF-16 units,
 * not bytes, so expected offsets after accents or emoji must be worked out in those units.
 */
#include "model/search/Mentions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace vellory {
namespace {

using Strings = std::vector<std::string>;

CodexEntry character(std::string id, std::string name, Strings aliases = {})
{
    return {.id = std::move(id),
        .kind = EntryKind::character,
        .name = std::move(name),
        .aliases = std::move(aliases)};
}

Project projectWith(std::vector<CodexEntry> entries)
{
    Project project {.id = "prj_m"};
    project.entries = CowList<CodexEntry>(std::move(entries));
    return project;
}

// The matched texts of nameMatches, as "text@start-end:ids".
Strings matched(std::string_view text, const Project& project, const Strings& excluding = {})
{
    Strings result;
    for (const auto& match : Mentions::nameMatches(text, project, excluding)) {
        std::string ids;
        for (const auto& id : match.entryIDs)
            ids += (ids.empty() ? "" : ",") + id;
        // Gives for example "0-3:ent_a,ent_b". The matched text itself is not included, so an
        // expectation fixes the range and the owners.
        result.push_back(
            std::to_string(match.range.start) + "-" + std::to_string(match.range.end) + ":" + ids);
    }
    return result;
}

TEST(Mentions, nameVariantsOfEachKind)
{
    // The name loses its surrounding white space, and the variants run from longer to shorter: 17,
    // 12, 6, 5 and 4 characters. The matcher needs the long ones first, as it takes the first
    // alternative that fits.
    EXPECT_EQ(Mentions::nameVariants(character("ent_a", " Anna Maria Kovacs\n", {"the Countess"})),
        (Strings {"Anna Maria Kovacs", "the Countess", "Kovacs", "Maria", "Anna"}));
    // A place is not split into words, so neither "Port" nor "Ash" is looked for by itself.
    EXPECT_EQ(
        Mentions::nameVariants({.kind = EntryKind::location, .name = "Port Ash", .aliases = {"the Port"}}),
        (Strings {"Port Ash", "the Port"}));
    // For these kinds the entry's own name is not looked for, since it is more of a label than a
    // word of the story; aliases still are.
    for (const auto kind : {EntryKind::plotline, EntryKind::theme, EntryKind::contributor, EntryKind::note})
        EXPECT_EQ(Mentions::nameVariants({.kind = kind, .name = "Revenge Plot", .aliases = {"the feud"}}),
            (Strings {"the feud"}));
    // One-character aliases go; a repeat (or a canonically equivalent spelling) counts once.
    EXPECT_EQ(Mentions::nameVariants(character("ent_a", "Zo\u00eb", {"Z", "Zo\u00eb", "Zoe\u0308", "Zo"})),
        (Strings {"Zo\u00eb", "Zo"}));
}

TEST(Mentions, nameWordsOfACharacter)
{
    struct Case {
        const char* word;
        bool isNameWord;
    };
    // A hyphen, a straight apostrophe and an accented capital may be part of a name word. Titles,
    // articles and particles are refused in any case, as are words with a digit, a full stop or a
    // curly apostrophe.
    const Case cases[] = {{"Jean-Luc", true}, {"O'Brien", true}, {"\u00c9lodie", true}, {"Dr", false},
        {"Sir", false}, {"The", false}, {"Lady", false}, {"CAPTAIN", false}, {"van", false}, {"Mr.", false},
        {"R2D2", false}, {"O\u2019Brien", false}};
    for (const auto& c : cases) {
        // "Zed " makes the word one part of a longer name. By itself "Dr" would be the full name,
        // and so be found whatever the rule for single words says.
        const auto variants = Mentions::nameVariants(character("ent_a", std::string("Zed ") + c.word));
        const bool found = std::find(variants.begin(), variants.end(), c.word) != variants.end();
        EXPECT_EQ(found, c.isNameWord) << c.word;
    }
}

TEST(Mentions, onlyTheLongestNameMatchesAndOnlyWholeWords)
{
    const auto project = projectWith({character("ent_a", "Anna Maria Kovacs")});
    struct Case {
        const char* text;
        Strings expected;
    };
    // An emoji takes two UTF-16 units, so with the space after it Anna starts at 3, where a byte
    // count would give 5. An invalid byte counts as one unit: c, a, f, the byte and the space put
    // Anna at 5. Digits and underscores belong to a word and prevent a match; an apostrophe or a
    // combining accent next to the name does not.
    const Case cases[] = {
        {"Anna Maria Kovacs left.", {"0-17:ent_a"}},
        {"Anna's hat", {"0-4:ent_a"}},
        {"(Anna)", {"1-5:ent_a"}},
        {"Annabel, Anna2 and _Anna", {}},
        {"anna", {}},
        {"\U0001F600 Anna", {"3-7:ent_a"}},
        {"Maria and Kovacs", {"0-5:ent_a", "10-16:ent_a"}},
        // The longest name fails at the boundary, so the alternation falls back to a shorter one.
        {"Anna Maria Kovacsy", {"0-4:ent_a", "5-10:ent_a"}},
        {"e\u0301Anna", {"2-6:ent_a"}},
        {"caf\xff Anna", {"5-9:ent_a"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(matched(c.text, project), c.expected) << c.text;
}

TEST(Mentions, matchingIsCaseSensitiveWithCapitalisedForms)
{
    const auto lower = projectWith({character("ent_a", "Ann", {"the Countess"})});
    // An alias in lower case also matches with a capital, as at the start of a sentence. The
    // second match starts at 12 + 5 = 17.
    EXPECT_EQ(matched("The Countess and the Countess", lower), (Strings {"0-12:ent_a", "17-29:ent_a"}));
    const auto upper = projectWith({character("ent_a", "Ann", {"The Countess"})});
    // It does not work the other way: an alias written with a capital never matches in lower case.
    EXPECT_EQ(matched("the Countess", upper), Strings {});
    const auto sharp = projectWith({{.id = "ent_s", .kind = EntryKind::item, .name = "\u00dfquare"}});
    EXPECT_EQ(matched("SSquare \u00dfquare", sharp), (Strings {"0-7:ent_s", "8-14:ent_s"}));
}

TEST(Mentions, namesAreLiteralNeverPatternSyntax)
{
    // Each name would change the pattern if it were not quoted: the dot would match "AxB", \E
    // would end a quoted stretch and let .* take everything, and the group would match "QQ". The
    // expected ranges skip both "AxB" and "QQ".
    const auto project
        = projectWith({{.id = "ent_q", .kind = EntryKind::item, .name = "A.B", .aliases = {"x\\E|.*"}},
            {.id = "ent_p", .kind = EntryKind::item, .name = "(?<n>Q)+"}});
    EXPECT_EQ(matched("AxB x\\E|.* A.B QQ (?<n>Q)+", project),
        (Strings {"4-10:ent_q", "11-14:ent_q", "18-26:ent_p"}));
}

TEST(Mentions, sharedNamesAndExclusions)
{
    const auto project = projectWith({character("ent_a", "Sam"), character("ent_b", "Sam", {"Samwise"})});
    // A name two entries share gives one match with both identifiers, not two matches over the
    // same range.
    EXPECT_EQ(matched("Sam met Samwise", project), (Strings {"0-3:ent_a,ent_b", "8-15:ent_b"}));
    EXPECT_EQ(matched("Sam met Samwise", project, {"ent_a"}), (Strings {"0-3:ent_b", "8-15:ent_b"}));
    // Leaving out an entry removes it from shared matches, and a match with no owner left
    // disappears, as "Samwise" does here.
    EXPECT_EQ(matched("Sam met Samwise", project, {"ent_b"}), (Strings {"0-3:ent_a"}));
    // Identifiers repeat for each occurrence: both entries for "Sam", then ent_b again for
    // "Samwise".
    EXPECT_EQ(Mentions::matcher(project.entries)->matches("Sam met Samwise"),
        (Strings {"ent_a", "ent_b", "ent_b"}));
}

TEST(Mentions, nothingIsFoundWithoutNames)
{
    const auto none = projectWith({});
    const auto nameless = projectWith({{.id = "ent_t", .kind = EntryKind::theme, .name = "Grief"}});
    for (const auto* project : {&none, &nameless}) {
        // With no form to look for there is no pattern at all, so code that uses the regex must
        // expect null. A theme without aliases counts as nameless even though it has a name.
        EXPECT_EQ(Mentions::matcher(project->entries)->regex, nullptr);
        EXPECT_TRUE(matched("Grief", *project).empty());
    }
    EXPECT_TRUE(matched("", projectWith({character("ent_a", "Anna")})).empty());
}

// 3,000 entries of three aliases each make some 24,000 forms: all of them are found.
TEST(Mentions, aLargeStoryBibleIsMatchedWhole)
{
    std::vector<CodexEntry> entries;
    for (int i = 0; i < 3000; ++i) {
        const auto n = std::to_string(i);
        entries.push_back(character("ent_" + n, "Name" + n, {"First" + n, "Second" + n, "Third" + n}));
    }
    const auto project = projectWith(entries);
    // One form comes from the first entry and the other is the last alias of the last entry, so a
    // matcher that stopped early would miss the second.
    EXPECT_EQ(matched("Name0 met Third2999.", project), (Strings {"0-5:ent_0", "10-19:ent_2999"}));
}

// Beyond the memory a matcher may take, the forms of the first entries that fit are still found.
TEST(Mentions, tooManyFormsKeepTheFirstEntriesForms)
{
    // Each alias takes about a third of the budget, and its capitalised form as much again. Anna's
    // forms fit in two thirds, while Bert's would bring the total to four thirds.
    const std::string longAlias(Mentions::maximumMatcherBytes / Mentions::matcherBytesPerFormByte / 3, 'x');
    const auto project = projectWith({character("ent_a", "Anna", {longAlias + "a"}),
        character("ent_b", "Bert", {longAlias + "b"}), character("ent_c", "Cleo")});
    // Cleo would fit by herself but is not found either: the forms end at the first entry that
    // does not fit, and later ones are not tried.
    EXPECT_EQ(matched("Anna and Bert and Cleo", project), (Strings {"0-4:ent_a"}));
}

TEST(Mentions, matchersComeFromTheCaches)
{
    auto project = projectWith({character("ent_a", "Anna", {"Nan"})});
    const auto first = Mentions::matcher(project.entries);
    // Unchanged entries give the very same matcher, compared here by identity and not by content.
    EXPECT_EQ(Mentions::matcher(project.entries), first);
    // A change that leaves the names alone must not cost a new pattern, so the compiled regex is
    // shared; a new alias below does need another one.
    project.entries[0].summary = "Changed, names unchanged";
    const auto second = Mentions::matcher(project.entries);
    EXPECT_EQ(second->regex, first->regex);
    project.entries[0].aliases.push_back("Nanna");
    EXPECT_NE(Mentions::matcher(project.entries)->regex, first->regex);
    // The key has one line for each form, in the order given, with its owners. Owners must be part
    // of it, as two projects may use the same names for different entries.
    EXPECT_EQ(Mentions::matcherKey({"Nan", "Anna"}, {{"Nan", {"ent_a", "ent_b"}}, {"Anna", {"ent_a"}}}),
        "Nan=ent_a,ent_b\nAnna=ent_a");
}

TEST(Mentions, matchersAreSharedSafelyAcrossThreads)
{
    const auto annas = projectWith({character("ent_a", "Anna")});
    // "Anna" belongs to another entry here than in the first project, so a matcher handed to the
    // wrong project shows up as a wrong identifier.
    const auto bobs = projectWith({character("ent_b", "Bob"), character("ent_c", "Anna")});
    std::vector<std::thread> threads;
    std::atomic<int> wrong {0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 300; ++i) {
                wrong += matched("Anna and Bob", annas) != Strings {"0-4:ent_a"};
                wrong += matched("Anna and Bob", bobs) != (Strings {"0-4:ent_c", "9-12:ent_b"});
            }
        });
    // The threads use the locals of this test by reference, so they must end before the count is
    // read and the locals go away.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
}

Project sectionedProject()
{
    Project project = projectWith({character("ent_a", "Anna Kovacs"),
        {.id = "ent_p", .kind = EntryKind::location, .name = "Port Ash"}, character("ent_z", "Zed")});
    // Port Ash is linked to this section and Zed is dismissed from it, while Anna is neither. The
    // scene break holds "Anna" too, to show that its text is not counted.
    Section section {.id = "sec_1", .entryIDs = {"ent_p"}, .dismissedEntryIDs = {"ent_z"}};
    section.blocks = {Block {.id = "blk_1", .text = "Anna, Anna and Kovacs at Port Ash."},
        Block {.id = "blk_2", .kind = BlockKind::sceneBreak, .text = "Anna"},
        Block {.id = "blk_3", .text = ""},
        Block {.id = "blk_4", .kind = BlockKind::note, .text = "Zed said Anna Kovacs"}};
    section.children
        = {Section {.id = "sec_2", .blocks = {Block {.id = "blk_5", .text = "Zed and Port Ash"}}}};
    project.sections = {section, Section {.id = "sec_3", .blocks = {Block {.id = "blk_6", .text = "Anna"}}}};
    return project;
}

TEST(Mentions, inSectionCountsEveryOccurrenceInStoryBibleOrder)
{
    const auto project = sectionedProject();
    // Anna has four: "Anna", "Anna" and "Kovacs" in blk_1, and "Anna Kovacs" in blk_4 as a single
    // match. The child section's text is left out, or Zed and Port Ash would have two each.
    EXPECT_EQ(Mentions::inSection(project.sections[0], project),
        (std::vector<EntryMention> {{"ent_a", "sec_1", 4, {"blk_1", "blk_4"}},
            {"ent_p", "sec_1", 1, {"blk_1"}}, {"ent_z", "sec_1", 1, {"blk_4"}}}));
    EXPECT_EQ(Mentions::unlinkedInSection(project.sections[0], project),
        (std::vector<EntryMention> {{"ent_a", "sec_1", 4, {"blk_1", "blk_4"}}}));
}

TEST(Mentions, projectWideMentionsFollowTheOutline)
{
    const auto project = sectionedProject();
    // A link or dismissal holds for its own section and not for the children, so Port Ash and Zed
    // turn up again under sec_2.
    EXPECT_EQ(Mentions::unlinkedInProject(project),
        (std::vector<EntryMention> {{"ent_a", "sec_1", 4, {"blk_1", "blk_4"}},
            {"ent_p", "sec_2", 1, {"blk_5"}}, {"ent_z", "sec_2", 1, {"blk_5"}},
            {"ent_a", "sec_3", 1, {"blk_6"}}}));
    // Mentions of one entry include the sections already linked to it, unlike the unlinked lists
    // above.
    EXPECT_EQ(Mentions::ofEntry("ent_p", project),
        (std::vector<EntryMention> {{"ent_p", "sec_1", 1, {"blk_1"}}, {"ent_p", "sec_2", 1, {"blk_5"}}}));
}

} // namespace
} // namespace vellory
