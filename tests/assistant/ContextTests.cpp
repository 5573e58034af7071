/*
 * Checks what the assistant is told about a block's surroundings: the text before and after it,
 * the project and section it belongs to, and the codex entries that matter to it. Each test builds
 * a small project in memory, calls `makeContext` or one of the helpers beside it, and compares the
 * result, with no service or request involved. The optional last argument of `makeContext` is the
 * text searched for entry names; without it, only entries linked to the section are sent.
 */
#include "assistant/AssistantContext.h"
#include "assistant/AssistantRequests.h"
#include "assistant/AssistantService.h"
#include "platform/text/Text.h"
#include "support/TreeBuilders.h"

#include <gtest/gtest.h>

using namespace vellory;
using namespace vellory::testing;

namespace {

// Builds an entry with just the fields that matching needs; tests fill in the rest where it
// counts.
CodexEntry entry(std::string id, std::string name, EntryKind kind = EntryKind::character)
{
    CodexEntry made;
    made.id = std::move(id);
    made.name = std::move(name);
    made.kind = kind;
    return made;
}

std::vector<std::string> entryNames(const AssistantAPI::Context& context)
{
    std::vector<std::string> names;
    for (const auto& info : context.entries)
        names.push_back(info.name);
    return names;
}

std::vector<std::string> entryIDs(const std::vector<CodexEntry>& entries)
{
    std::vector<std::string> ids;
    for (const auto& e : entries)
        ids.push_back(e.id);
    return ids;
}

// Entries e00, e01, … named "Name00", "Name01", … as characters.
std::vector<CodexEntry> numberedEntries(int count, int from = 0)
{
    std::vector<CodexEntry> entries;
    for (int i = from; i < from + count; ++i) {
        // Two digits keep any name from being the start of another, as "Name1" would be of
        // "Name13". This holds for numbers below 100.
        const auto number = std::string(i < 10 ? "0" : "") + std::to_string(i);
        entries.push_back(entry("ent_" + number, "Name" + number));
    }
    return entries;
}

} // namespace

// The target block, given by `index`, appears on neither side. Headings, standfirsts and quotes
// count as prose, while notes, scene breaks and illustration briefs do not.
TEST(AssistantContext, theTextAroundTheBlockIsTheSectionsReadableProseTrimmedAndJoinedByBlankLines)
{
    struct Case {
        const char* name;
        std::vector<Block> blocks;
        std::size_t index;
        std::string before;
        std::string after;
    };
    // Blank blocks are dropped before joining, so they cause no doubled blank lines. The joining
    // newlines count towards the limit: in the last row 500 + 2 + 298 makes the 800 characters
    // allowed after the block.
    const Case cases[] = {
        {"first block", {block("blk_1", "One"), block("blk_2", "Two"), block("blk_3", "Three")}, 0, "",
            "Two\n\nThree"},
        {"last block", {block("blk_1", "One"), block("blk_2", "Two"), block("blk_3", "Three")}, 2,
            "One\n\nTwo", ""},
        {"only notes, breaks and briefs around",
            {block("blk_1", "a note", BlockKind::note), block("blk_2", "", BlockKind::sceneBreak),
                block("blk_3", "Target"), block("blk_4", "A fox at dawn", BlockKind::illustration)},
            2, "", ""},
        {"blank blocks add no blank line",
            {block("blk_1", "  One \n"), block("blk_2", " \n\t "), block("blk_3", "Two"),
                block("blk_4", "Target"), block("blk_5", "\n"), block("blk_6", "Three  ")},
            3, "One\n\nTwo", "Three"},
        {"every prose kind, marks kept",
            {block("blk_1", "H", BlockKind::heading), block("blk_2", "S", BlockKind::standfirst),
                block("blk_3", "Q", BlockKind::quote), block("blk_4", "*P*", BlockKind::pullQuote),
                block("blk_5", "Target"), block("blk_6", "N", BlockKind::note)},
            4, "H\n\nS\n\nQ\n\n*P*", ""},
        {"after keeps its first 800 characters",
            {block("blk_1", "Target"), block("blk_2", std::string(500, 'a')),
                block("blk_3", std::string(500, 'b'))},
            0, "", std::string(500, 'a') + "\n\n" + std::string(298, 'b')},
    };
    for (const auto& c : cases) {
        const auto s = section("sec_a", c.blocks);
        const auto context = AssistantContext::makeContext(project({s}), s, c.index, std::nullopt);
        EXPECT_EQ(context.before, c.before) << c.name;
        EXPECT_EQ(context.after, c.after) << c.name;
    }
}

// The limit counts characters as a reader sees them. A cut made by bytes or code points would keep
// a different amount of text and could split a family emoji or strip a letter of its accent.
TEST(AssistantContext, beforeHoldsExactlyTheLast2400CharactersOfEmojiFamiliesAndCombiningMarks)
{
    // 3,000 characters over three blocks, each character one cluster of several code points.
    const std::string kinds[] = {"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466", "e\u0301",
        "\U0001F1EB\U0001F1F7", "\u0915\u094D\u0937", "a\u0308\u0323", "\U0001F44D\U0001F3FD"};
    // Holds the joined text one character per element, so that the expected ending can be put
    // together without the cluster splitting under test.
    std::vector<std::string> clusters;
    std::vector<Block> blocks;
    for (int b = 0; b < 3; ++b) {
        std::string text;
        for (int i = 0; i < 1000; ++i) {
            // The index runs on across the blocks, so the six kinds keep taking turns at the block
            // borders too.
            const auto& cluster = kinds[(b * 1000 + i) % 6];
            text += cluster;
            clusters.push_back(cluster);
        }
        if (b < 2) {
            // Two elements, because each newline of the blank line between blocks counts as a
            // character. None is added after the last block, as nothing follows it in `before`.
            clusters.push_back("\n");
            clusters.push_back("\n");
        }
        blocks.push_back(block("blk_" + std::to_string(b), text));
    }
    blocks.push_back(block("blk_target", "Target"));
    std::string expected;
    // Of the 3004 characters, the last 2400 are all of the third and second blocks, the two blank
    // lines, and the final 396 of the first block: 1000 + 2 + 1000 + 2 + 396.
    for (std::size_t i = clusters.size() - 2400; i < clusters.size(); ++i)
        expected += clusters[i];

    const auto s = section("sec_a", blocks);
    const auto context = AssistantContext::makeContext(project({s}), s, 3, std::nullopt);
    EXPECT_EQ(context.before, expected);
    // Confirms the length by the text library's own count, separately from the comparison above.
    EXPECT_EQ(text::graphemeCount(context.before), 2400);
}

// An empty title is replaced by a placeholder, kinds go by their file names such as
// "childrens_book", and the style guide and synopses are sent with their outer spaces, unlike the
// text around the block.
TEST(AssistantContext, theBookAndTheSectionAreDescribedWithDisplayTitlesAndFileValues)
{
    auto p = project({});
    p.kind = ProjectKind::childrensBook;
    p.language = "de";
    p.styleGuide = " Tense: past \n";
    p.synopsis = "A ferry.";
    auto chapter = section("sec_a", {block("blk_1", "Target")});
    chapter.synopsis = "  Dawn.";
    p.sections = {chapter};

    const auto context = AssistantContext::makeContext(p, chapter, 0, std::nullopt);
    EXPECT_EQ(context.project,
        (AssistantAPI::Context::ProjectInfo {
            "Untitled project", "childrens_book", "de", " Tense: past \n", "A ferry."}));
    EXPECT_EQ(
        context.section, (AssistantAPI::Context::SectionInfo {"Untitled chapter", "chapter", "  Dawn."}));

    // A title of spaces is not empty, so it goes as it is, without the placeholder.
    p.title = "   ";
    chapter.title = "One";
    chapter.kind = SectionKind::spread;
    // `p.sections` still holds the earlier copy of the chapter, without a title. Getting "One"
    // shows that the section is described from the argument and not looked up in the project.
    const auto titled = AssistantContext::makeContext(p, chapter, 0, std::nullopt);
    EXPECT_EQ(titled.project.title, "   ");
    EXPECT_EQ(titled.section.title, "One");
    EXPECT_EQ(titled.section.kind, "spread");
}

// Blank aliases are dropped but the others keep their spaces, and an attribute goes even when its
// name and value are both empty. Attribute ids and the entry's body are not part of what is sent.
TEST(AssistantContext, anEntryGoesAsItsDisplayNameWithItsNonBlankAliasesAndEveryAttribute)
{
    auto nameless = entry("ent_a", "", EntryKind::location);
    nameless.aliases = {"  ", " the Quay ", "", "\t"};
    nameless.summary = " Where it docks ";
    nameless.attributes = {{"atr_1", "Smell", "tar"}, {"atr_2", "", ""}};
    nameless.body = "Never sent.";
    auto p = project({});
    p.entries = {nameless};
    auto s = section("sec_a", {block("blk_1", "Target")});
    // The link is what brings the entry in, since no text is given in which to look for its name.
    s.entryIDs = {"ent_a"};

    const auto context = AssistantContext::makeContext(p, s, 0, std::nullopt);
    ASSERT_EQ(context.entries.size(), 1u);
    EXPECT_EQ(context.entries[0],
        (AssistantAPI::Context::EntryInfo {"Untitled location", {" the Quay "}, "location",
            " Where it docks ", {{"Smell", "tar"}, {"", ""}}}));
}

TEST(AssistantContext, aFullNameIsFoundWithoutCaseOrDiacriticsButNotInsideAWord)
{
    // A contributor is never looked for by the mention finder, so only the full-name rule applies.
    const std::vector<CodexEntry> entries = {entry("ent_am", "  Anne-Marie Dupre\t", EntryKind::contributor)};
    struct Case {
        const char* text;
        bool kept;
    };
    // The name is trimmed before the search, and an accent matches whether it is part of the
    // letter or a separate combining mark. A letter directly before or after the name rules the
    // match out. In the row with "Duprez" first, the whole name later in the text does not count
    // either, and part of a name is never enough.
    const Case cases[] = {
        {"ANNE-MARIE DUPRÉ came in", true},
        {"Then anne-marie dupre.", true},
        {"Anne-Marie Duprez came in", false},
        {"Anne-Marie Dupre\u0301 came in", true},
        {"XAnne-Marie Dupre came in", false},
        {"Anne-Marie Duprez, then Anne-Marie Dupre", false},
        {"Anne-Marie came in", false},
    };
    for (const auto& c : cases) {
        const auto named = AssistantContext::mentionedEntries(c.text, entries);
        EXPECT_EQ(named.size(), c.kept ? 1u : 0u) << c.text;
    }
}

// Names with a space are found in any case, as above, but a single word is left to the mention
// finder. It reports both "Ferry" and "ferry" for "Ferry", neither for "FERRY", and leaves out the
// theme.
TEST(AssistantContext, aNameWithoutASpaceGoesOnlyWhenTheMentionFinderReportsIt)
{
    const std::vector<CodexEntry> entries
        = {entry("ent_t", "Ferry", EntryKind::theme), entry("ent_c", "Ferry"), entry("ent_x", "ferry")};
    EXPECT_EQ(entryIDs(AssistantContext::mentionedEntries("The Ferry left.", entries)),
        (std::vector<std::string> {"ent_c", "ent_x"}));
    EXPECT_TRUE(AssistantContext::mentionedEntries("The FERRY left.", entries).empty());
}

TEST(AssistantContext, entriesAreTheNamedInBibleOrderThenTheLinkedInLinkOrderTwelveAtMost)
{
    const auto target = [](std::vector<std::string> links) {
        auto s = section("sec_a", {block("blk_1", "Target")});
        s.entryIDs = std::move(links);
        return s;
    };
    auto p = project({});
    p.entries = numberedEntries(20);

    // No mention text: the linked ones alone, in link order, a deleted link skipped.
    const auto linkedOnly = AssistantContext::makeContext(
        p, target({"ent_05", "ent_gone", "ent_02", "ent_04"}), 0, std::nullopt);
    EXPECT_EQ(entryNames(linkedOnly), (std::vector<std::string> {"Name05", "Name02", "Name04"}));

    // A linked entry that is also named goes once, among the named.
    const auto both
        = AssistantContext::makeContext(p, target({"ent_05", "ent_02"}), 0, "Name02 and Name07 row.");
    // "Name05" is the first link, yet it comes last, because named entries go ahead of those that
    // are only linked.
    EXPECT_EQ(entryNames(both), (std::vector<std::string> {"Name02", "Name07", "Name05"}));

    // Fourteen links: twelve go.
    std::vector<std::string> fourteen;
    // The links run downwards from 13, so link order and the project's own order differ. Keeping
    // the first twelve links leaves 13 to 02 and drops 01 and 00.
    for (int i = 13; i >= 0; --i)
        fourteen.push_back("ent_" + std::string(i < 10 ? "0" : "") + std::to_string(i));
    const auto many = AssistantContext::makeContext(p, target(fourteen), 0, std::nullopt);
    ASSERT_EQ(many.entries.size(), 12u);
    EXPECT_EQ(many.entries.front().name, "Name13");
    EXPECT_EQ(many.entries.back().name, "Name02");

    // Fifteen named and five linked: the first twelve named, no linked one.
    std::string brief;
    // The names stand in the text from 14 down to 00, yet the result runs from 00 to 11: the order
    // comes from the project's entries, not from where each name occurs.
    for (int i = 14; i >= 0; --i)
        brief += "Name" + std::string(i < 10 ? "0" : "") + std::to_string(i) + " ";
    const auto named = AssistantContext::makeContext(
        p, target({"ent_15", "ent_16", "ent_17", "ent_18", "ent_19"}), 0, brief);
    ASSERT_EQ(named.entries.size(), 12u);
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_EQ(named.entries[i].name, "Name" + std::string(i < 10 ? "0" : "") + std::to_string(i));
}

// The blank block and the illustration's brief vanish without leaving a separator, and the other
// two are trimmed before they are joined. No blocks at all give an empty string.
TEST(AssistantContext, contextTextJoinsOnlyReadableBlocks)
{
    const std::vector<Block> blocks = {block("blk_1", " \n"), block("blk_2", " A "),
        block("blk_3", "brief", BlockKind::illustration), block("blk_4", "B\n", BlockKind::quote)};
    EXPECT_EQ(AssistantContext::contextText(blocks), "A\n\nB");
    EXPECT_EQ(AssistantContext::contextText({}), "");
}
