/*
 * Checks the built-in sample project from four sides: its exact content, its way through the
 * project file format, the freshness of its identifiers, and its use inside a store. The first
 * three tests work on the value that SampleData::project() returns, with no store involved. The
 * last one goes through LibraryStore, where addSample puts the project into the library and
 * accepting its suggestion rewrites a block. Several tests reach the same block by position, the
 * second block of the first chapter, because it carries the sample's one comment and one
 * suggestion; reordering sections or blocks in the sample breaks those paths.
 */
#include "model/file/ProjectFile.h"
#include "model/tree/ProjectTree.h"
#include "store/ProjectOperations.h"
#include "store/ReviewOperations.h"
#include "store/SampleData.h"
#include "store/StoreTestSupport.h"

#include <gtest/gtest.h>

using namespace storetest;

namespace {

// Keeps the order of project.entries, so comparing two results checks the order as well as the
// content.
std::vector<std::string> entryIDs(const Project& project)
{
    std::vector<std::string> ids;
    for (const auto& entry : project.entries)
        ids.push_back(entry.id);
    return ids;
}

// Identifiers are checked by prefix alone, because each build makes new ones, and times are
// compared with one another instead of with a fixed value.
TEST(SampleData, buildsTheNightFerry)
{
    const auto sample = SampleData::project();

    EXPECT_EQ(sample.formatVersion, 1);
    EXPECT_TRUE(sample.id.starts_with("prj_"));
    EXPECT_EQ(sample.title, "The Night Ferry");
    EXPECT_EQ(sample.author, "");
    EXPECT_EQ(sample.kind, ProjectKind::novel);
    EXPECT_EQ(sample.language, "en");
    EXPECT_EQ(sample.synopsis, "A ferry pilot's last season on the water.");
    EXPECT_EQ(
        sample.styleGuide, "Close third person, past tense. Short sentences. No adverbs in dialogue tags.");
    EXPECT_EQ(sample.artDirection, ArtDirection {});
    EXPECT_EQ(sample.wordTarget, std::nullopt);
    EXPECT_EQ(sample.deadline, std::nullopt);
    EXPECT_TRUE(sample.progress.empty());
    EXPECT_EQ(sample.page, std::nullopt);
    EXPECT_EQ(sample.createdAt, sample.updatedAt);

    // ASSERT ends the test when the count is wrong, so the indexing that follows cannot read past
    // the end of the vector.
    ASSERT_EQ(sample.sections.size(), 1u);
    const auto& part = sample.sections[0];
    EXPECT_EQ(part.title, "Part One");
    EXPECT_EQ(part.kind, SectionKind::part);
    EXPECT_EQ(part.status, SectionStatus::draft);
    EXPECT_EQ(part.synopsis, "");
    EXPECT_TRUE(part.blocks.empty());
    EXPECT_TRUE(part.entryIDs.empty());
    ASSERT_EQ(part.children.size(), 2u);

    const auto& crossing = part.children[0];
    EXPECT_EQ(crossing.title, "The Last Crossing");
    EXPECT_EQ(crossing.kind, SectionKind::chapter);
    EXPECT_EQ(crossing.status, SectionStatus::draft);
    EXPECT_EQ(
        crossing.synopsis, "Mara takes the final ferry of the season and finds one passenger too many.");
    // The chapter links every entry of the project in the project's own order. An entry added to
    // the sample has to be linked here too for this to hold.
    EXPECT_EQ(crossing.entryIDs, entryIDs(sample));
    EXPECT_TRUE(crossing.children.empty());

    const auto& farShore = part.children[1];
    EXPECT_EQ(farShore.title, "Far Shore");
    EXPECT_EQ(farShore.kind, SectionKind::chapter);
    EXPECT_EQ(farShore.status, SectionStatus::idea);
    EXPECT_EQ(farShore.synopsis, "The twelfth passenger gets off first.");
    EXPECT_TRUE(farShore.blocks.empty());
    EXPECT_TRUE(farShore.entryIDs.empty());
    EXPECT_TRUE(farShore.children.empty());

    // Fields that the sample leaves unset are checked for all rows of the flattened tree in one
    // pass. The trace adds the section's title to a failure, which would otherwise not tell which
    // round it came from.
    for (const auto& row : flatSections(sample)) {
        const auto& section = row.section;
        SCOPED_TRACE(section.title);
        EXPECT_TRUE(section.id.starts_with("sec_"));
        EXPECT_EQ(section.notes, "");
        EXPECT_TRUE(section.dismissedEntryIDs.empty());
        EXPECT_EQ(section.wordTarget, std::nullopt);
        EXPECT_EQ(section.showTitle, std::nullopt);
        EXPECT_EQ(section.layout, std::nullopt);
    }

    struct Expected {
        BlockKind kind;
        std::string text;
    };
    const std::vector<Expected> blocks {
        {BlockKind::paragraph,
            "The ferry left Saltmere at nine, as it had every night since Mara took the wheel."},
        {BlockKind::paragraph, "She counted the passengers twice. Eleven tickets, twelve coats."},
        {BlockKind::sceneBreak, ""},
        {BlockKind::note, "Decide here whether Mara confronts the passenger or waits for the far shore."},
    };
    ASSERT_EQ(crossing.blocks.size(), blocks.size());
    // Index 1 is the counting paragraph, the one block with a comment and a suggestion; for 0, 2
    // and 3 both expected sizes are 0.
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const auto& block = crossing.blocks[i];
        SCOPED_TRACE(i);
        EXPECT_TRUE(block.id.starts_with("blk_"));
        EXPECT_EQ(block.kind, blocks[i].kind);
        EXPECT_EQ(block.text.str(), blocks[i].text);
        EXPECT_EQ(block.image, std::nullopt);
        EXPECT_EQ(block.shape, std::nullopt);
        EXPECT_EQ(block.comments.size(), i == 1 ? 1u : 0u);
        EXPECT_EQ(block.suggestions.size(), i == 1 ? 1u : 0u);
    }

    const auto& counted = crossing.blocks[1];
    const auto& comment = counted.comments[0];
    EXPECT_TRUE(comment.id.starts_with("cmt_"));
    EXPECT_EQ(comment.author, "You");
    EXPECT_EQ(comment.text, "Too abrupt? Maybe a beat on the weather first.");
    EXPECT_EQ(comment.createdAt, sample.createdAt);
    EXPECT_FALSE(comment.resolved);
    const auto& suggestion = counted.suggestions[0];
    EXPECT_TRUE(suggestion.id.starts_with("sug_"));
    EXPECT_EQ(suggestion.author, "Claude");
    // The suggestion carries the text it was made for. That has to equal the block's present text,
    // or the sample would start out with a stale suggestion; isStale below must agree.
    EXPECT_EQ(suggestion.originalText.str(), counted.text.str());
    EXPECT_EQ(suggestion.proposedText.str(),
        "She counted the passengers twice, then a third time. Eleven tickets. Twelve coats.");
    EXPECT_EQ(suggestion.rationale, "Slows the count so the mismatch lands.");
    EXPECT_EQ(suggestion.createdAt, sample.createdAt);
    EXPECT_EQ(suggestion.status, SuggestionStatus::pending);
    EXPECT_FALSE(counted.isStale(suggestion));

    ASSERT_EQ(sample.entries.size(), 3u);
    const auto& mara = sample.entries[0];
    EXPECT_EQ(mara.kind, EntryKind::character);
    EXPECT_EQ(mara.name, "Mara Venn");
    EXPECT_EQ(mara.summary, "Night ferry pilot who keeps the crossing running alone.");
    ASSERT_EQ(mara.attributes.size(), 2u);
    EXPECT_EQ(mara.attributes[0].key, "Age");
    EXPECT_EQ(mara.attributes[0].value, "34");
    EXPECT_EQ(mara.attributes[1].key, "Wants");
    EXPECT_EQ(mara.attributes[1].value, "To leave before the ice comes");
    for (const auto& attribute : mara.attributes)
        EXPECT_TRUE(attribute.id.starts_with("atr_"));
    EXPECT_EQ(sample.entries[1].kind, EntryKind::location);
    EXPECT_EQ(sample.entries[1].name, "Saltmere Harbour");
    EXPECT_EQ(sample.entries[1].summary, "A ferry town at the end of the rail line.");
    EXPECT_EQ(sample.entries[2].kind, EntryKind::plotline);
    EXPECT_EQ(sample.entries[2].name, "The unpaid crossing");
    EXPECT_EQ(sample.entries[2].summary, "A passenger boards without a ticket and will not say why.");
    for (const auto& entry : sample.entries) {
        SCOPED_TRACE(entry.name);
        EXPECT_TRUE(entry.id.starts_with("ent_"));
        EXPECT_TRUE(entry.aliases.empty());
        EXPECT_EQ(entry.body, "");
        EXPECT_TRUE(entry.beats.empty());
        EXPECT_TRUE(entry.relations.empty());
        EXPECT_TRUE(entry.images.empty());
        // Attributes belong to the character alone in this sample. Her two were checked above, so
        // she is skipped here.
        if (entry.kind != EntryKind::character) {
            EXPECT_TRUE(entry.attributes.empty());
        }
    }
}

// Makes two checks: writing what was read gives the same output again, and the value read equals
// the sample apart from the precision of its times. The first check alone would miss a field that
// is dropped on writing, since it would be absent from both outputs.
TEST(SampleData, roundTripsThroughTheProjectFile)
{
    const auto sample = SampleData::project();
    const auto written = ProjectFile::write(sample);
    const auto read = ProjectFile::read(written);
    // The file keeps times to the millisecond.
    EXPECT_EQ(ProjectFile::write(read), written);
    // The value read has lost whatever is finer than a millisecond, so its times may differ from
    // the sample's. The copy takes over the read times in four places, the project's two and those
    // of the comment and the suggestion, and then whole projects can be compared. A further time
    // in the sample would need the same treatment.
    auto truncated = sample;
    truncated.createdAt = read.createdAt;
    truncated.updatedAt = read.updatedAt;
    auto& counted = truncated.sections[0].children[0].blocks[1];
    counted.comments[0].createdAt = read.sections[0].children[0].blocks[1].comments[0].createdAt;
    counted.suggestions[0].createdAt = read.sections[0].children[0].blocks[1].suggestions[0].createdAt;
    EXPECT_EQ(read, truncated);
}

TEST(SampleData, everyBuildHasIdentifiersOfItsOwn)
{
    const auto first = SampleData::project();
    const auto second = SampleData::project();
    EXPECT_NE(first.id, second.id);
    EXPECT_NE(entryIDs(first), entryIDs(second));
    EXPECT_NE(first.sections[0].id, second.sections[0].id);
    // The wording is fixed, unlike the identifiers around it, so two builds compare equal here.
    EXPECT_EQ(first.sections[0].children[0].blocks[1].text, second.sections[0].children[0].blocks[1].text);
}

TEST(SampleData, itsSuggestionAcceptsIntoTheBlock)
{
    ManualMainQueue queue;
    // The store begins with an empty list of projects, so the sample added next is projects()[0].
    LibraryStore store(queue, std::vector<Project> {});
    const auto sample = store.library().addSample();
    // The builder leaves progress empty, as the first test shows. Adding the sample to the library
    // records one entry, which starts from the sample's own word count.
    ASSERT_EQ(sample.progress.size(), 1u);
    EXPECT_EQ(sample.progress[0].startWords, sample.wordCount());
    // sample is a copy taken before the accept, so counted still holds the suggestion and its
    // proposed text after the store's block has changed.
    const auto& counted = sample.sections[0].children[0].blocks[1];
    store.review().accept(counted.suggestions[0].id, false);
    EXPECT_EQ(
        store.projects()[0].sections[0].children[0].blocks[1].text, counted.suggestions[0].proposedText);
}

} // namespace
