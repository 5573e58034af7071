/*
 * Checks the values that records work out from their fields instead of storing: word counts, open
 * review items, fallback names, title and picture settings, and attribute lookup. Counts are
 * gathered from blocks up through nested sections to the project, so several tests build small
 * trees and check the totals at more than one level. Other values follow an order of precedence in
 * which an explicit setting beats the default of the kind, and those tests set one source at a
 * time.
 */
#include "model/records/Project.h"
#include "support/TreeBuilders.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

using testing::block;
using testing::section;

TEST(WordCount, countsWordSegmentsOnly)
{
    // An apostrophe or a decimal point inside a word does not split it, so "don't" and "3.14"
    // count as one each. Punctuation standing alone and runs of white space add nothing.
    const std::pair<const char*, std::int64_t> cases[] = {
        {"", 0},
        {"don't", 1},
        {"... — !? , ;", 0},
        {"two words, !", 2},
        {"Café au lait", 3},
        {"3.14 is pi", 3},
        {"  spaced\n\nout  ", 2},
    };
    for (const auto& [text, words] : cases)
        EXPECT_EQ(SharedText(text).wordCount(), words) << text;
}

TEST(WordCount, countsOnlyBodyKindsAndSumsTheTree)
{
    // Only the paragraph's two words count. With the pull quote, the note and the illustration
    // brief included the total would be 10. The repeated identifiers do no harm because counting
    // does not look at them.
    const auto counted = section("sec_a",
        {block("blk_a", "two words, !", BlockKind::paragraph),
            block("blk_a", "three more words", BlockKind::pullQuote),
            block("blk_a", "", BlockKind::sceneBreak), block("blk_a", "an author note", BlockKind::note),
            block("blk_a", "a brief", BlockKind::illustration)},
        {}, SectionKind::chapter);
    EXPECT_EQ(counted.wordCount(), 2);
    for (auto kind : {BlockKind::heading, BlockKind::standfirst, BlockKind::quote})
        EXPECT_EQ(block("blk_a", "one two", kind).wordCount(), 2);

    const auto chapter = section("sec_a", {},
        {section("sec_a", {block("blk_a", "one two three", BlockKind::paragraph)}, {}, SectionKind::scene),
            section("sec_a", {block("blk_a", "one two three four", BlockKind::paragraph)}, {},
                SectionKind::scene)},
        SectionKind::chapter);
    // The chapter has no blocks of its own, so its 7 is 3 and 4 from its two scenes. The project
    // then adds the 5 words of its second chapter to reach 12.
    EXPECT_EQ(chapter.wordCount(), 7);
    Project project {.id = "prj_a"};
    project.sections = {chapter,
        section("sec_a", {block("blk_a", "a b c d e", BlockKind::paragraph)}, {}, SectionKind::chapter)};
    EXPECT_EQ(project.wordCount(), 12);
}

TEST(ReviewItems, countOpenCommentsAndPendingSuggestionsThroughTheTree)
{
    Block reviewed = block("blk_a", "text", BlockKind::paragraph);
    reviewed.comments = {{.id = "cmt_a", .text = "open"}, {.id = "cmt_b", .text = "done", .resolved = true}};
    reviewed.suggestions = {{.id = "sug_a", .status = SuggestionStatus::pending},
        {.id = "sug_b", .status = SuggestionStatus::accepted},
        {.id = "sug_c", .status = SuggestionStatus::pending}};
    // ASSERT stops the test on a wrong size, so the index that follows cannot reach past the end.
    ASSERT_EQ(reviewed.openComments().size(), 1u);
    EXPECT_EQ(reviewed.openComments()[0].id, "cmt_a");
    ASSERT_EQ(reviewed.pendingSuggestions().size(), 2u);
    // Filtering keeps the order of the block's list: with the accepted one left out, the third
    // suggestion comes second.
    EXPECT_EQ(reviewed.pendingSuggestions()[1].id, "sug_c");

    Project project {.id = "prj_a"};
    // The reviewed block sits two sections down, so its counts reach the project only if each
    // level adds those of its children.
    project.sections
        = {section("sec_a", {}, {section("sec_a", {reviewed}, {}, SectionKind::chapter)}, SectionKind::part)};
    EXPECT_EQ(project.sections[0].openCommentCount(), 1);
    EXPECT_EQ(project.openCommentCount(), 1);
    EXPECT_EQ(project.pendingSuggestionCount(), 2);
}

TEST(ReviewItems, aPendingSuggestionIsStaleOnceItsBlockChanged)
{
    Block changing = block("blk_a", "Café", BlockKind::paragraph);
    // The suggestion remembers the block's text at the time it was made, and staleness is that
    // copy compared with the present text. No status is given, so the default one has to count as
    // pending for the later check to hold.
    Suggestion pending {.id = "sug_a", .originalText = changing.text, .proposedText = "Bar"};
    EXPECT_FALSE(changing.isStale(pending));
    EXPECT_FALSE(pending.isStale(SharedText("Cafe\u0301"))); // canonically equivalent
    changing.text = "Café!";
    EXPECT_TRUE(changing.isStale(pending));
    // Once decided, a suggestion is no longer stale, even though the text still differs from the
    // one it remembers.
    for (auto status : {SuggestionStatus::accepted, SuggestionStatus::rejected}) {
        Suggestion decided = pending;
        decided.status = status;
        EXPECT_FALSE(changing.isStale(decided));
    }
}

TEST(Names, fallBackToUntitledAndTheKindInLowerCase)
{
    EXPECT_EQ(section("sec_a", {}, {}, SectionKind::scene).displayTitle(), "Untitled scene");
    EXPECT_EQ((CodexEntry {.kind = EntryKind::plotline}).displayName(), "Untitled plotline");
    EXPECT_EQ((Project {}).displayTitle(), "Untitled project");
    Section spaced = section("sec_a", {}, {}, SectionKind::chapter);
    // Only a title with no characters at all falls back. One made of spaces is shown as it is.
    spaced.title = "  ";
    EXPECT_EQ(spaced.displayTitle(), "  ");
    EXPECT_EQ(label(ProjectKind::childrensBook), "Children's book");
    EXPECT_EQ(label(BlockKind::illustration), "Illustration brief");
    EXPECT_EQ(label(BlockKind::note), "Author note");
    EXPECT_EQ(pluralLabel(EntryKind::contributor), "Contributors");
    EXPECT_EQ(symbolName(BlockKind::pullQuote), "quote.opening");
}

TEST(Flags, followTheKindUnlessTheSectionSays)
{
    Section page = section("sec_a", {}, {}, SectionKind::page);
    EXPECT_FALSE(page.showsTitle());
    // The flag is optional: while it is unset the kind decides, and a page hides its title.
    // Setting it overrides the kind.
    page.showTitle = true;
    EXPECT_TRUE(page.showsTitle());
    EXPECT_TRUE(section("sec_a", {}, {}, SectionKind::chapter).showsTitle());
    EXPECT_FALSE(holdsText(BlockKind::sceneBreak));
    EXPECT_TRUE(holdsText(BlockKind::illustration));
    EXPECT_EQ(topLevelSectionKind(ProjectKind::shortStories), SectionKind::story);
    EXPECT_EQ(topLevelSectionKind(ProjectKind::childrensBook), SectionKind::page);
    EXPECT_TRUE(suggestedAttributeKeys(EntryKind::note).empty());
    // The order of the suggested keys is part of what is checked, since Age has to come second.
    EXPECT_EQ(suggestedAttributeKeys(EntryKind::character)[1], "Age");
}

TEST(Pictures, followTheSwitchThenTheKindThenTheArtDirectionThenTheTree)
{
    Project novel {.id = "prj_a", .kind = ProjectKind::novel};
    // Art direction holding nothing but white space counts as empty, so it does not turn pictures
    // on for a novel.
    novel.artDirection.notes = "  \n\t ";
    EXPECT_TRUE(novel.artDirection.isEmpty());
    EXPECT_FALSE(novel.picturesEnabled());

    // A single illustration block is enough to enable pictures, even inside a chapter within a
    // part.
    novel.sections = {section("sec_a", {},
        {section("sec_a",
            {block("blk_a", "x", BlockKind::paragraph), block("blk_a", "brief", BlockKind::illustration)}, {},
            SectionKind::chapter)},
        SectionKind::part)};
    EXPECT_TRUE(novel.picturesEnabled());

    Project magazine {.id = "prj_b", .kind = ProjectKind::magazine};
    EXPECT_TRUE(magazine.picturesEnabled());
    // The explicit switch wins over a kind that has pictures by default. Turned off means switched
    // off by hand, which is why the novel, whose switch was never set, does not report it.
    magazine.artDirection.pictures = false;
    EXPECT_FALSE(magazine.picturesEnabled());
    EXPECT_TRUE(magazine.picturesTurnedOff());
    EXPECT_FALSE(novel.picturesTurnedOff());

    Project styled {.id = "prj_c", .kind = ProjectKind::novel};
    styled.artDirection.style = "ink";
    EXPECT_FALSE(styled.artDirection.isEmpty());
    EXPECT_TRUE(styled.picturesEnabled());
}

TEST(Pictures, comeFromIllustrationsOnlyAndTakeTheArtDirectionsShape)
{
    const ArtDirection art {.shape = PictureShape::portrait};
    Block illustration = block("blk_a", "brief", BlockKind::illustration);
    illustration.image = "a.png";
    EXPECT_EQ(illustration.pictureFile(), "a.png");
    // The block has no shape of its own yet, so it takes the portrait of the art direction. Its
    // own shape wins as soon as it is set.
    EXPECT_EQ(illustration.effectiveShape(art), PictureShape::portrait);
    illustration.shape = PictureShape::square;
    EXPECT_EQ(illustration.effectiveShape(art), PictureShape::square);
    Block paragraph = block("blk_a", "text", BlockKind::paragraph);
    // A file name left on a block that is not an illustration is kept but never offered as a
    // picture.
    paragraph.image = "a.png";
    EXPECT_FALSE(paragraph.pictureFile());
}

TEST(Attributes, areFoundByKeyWithoutRegardToCaseFirstOneWinning)
{
    // Two keys differ only in case, so a lookup of age matches both and must return 61, the
    // earlier one.
    const CodexEntry entry {.id = "ent_a",
        .kind = EntryKind::character,
        .attributes = {{"atr_a", "Role", "Lead"}, {"atr_b", "Age", "61"}, {"atr_c", "AGE", "62"}}};
    EXPECT_EQ(entry.attributeValue("age"), "61");
    EXPECT_EQ(entry.attributeValue("ROLE"), "Lead");
    EXPECT_FALSE(entry.attributeValue("Mood"));
    // Full case folding turns ß into ss, so the two spellings match although they differ in
    // length. Comparing letter by letter after lowering the case would miss this.
    const CodexEntry german {.id = "ent_b", .attributes = {{"atr_a", "Größe", "1,80"}}};
    EXPECT_EQ(german.attributeValue("GRÖSSE"), "1,80");
}

} // namespace
} // namespace vellory
