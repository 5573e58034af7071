/*
 * Pins down the JSON that tools give for sections, blocks, review items and entries. One test
 * renders the whole sample project into a single document and compares it with a golden file. The
 * others build small values by hand to fix the rules on which members are left out and when a
 * suggestion counts as stale. The renderers are called directly, without a registry or a store.
 */
#include "ToolsTestSupport.h"
#include "mcp/tools/ToolKit.h"
#include "mcp/tools/ToolRenderings.h"
#include "model/tree/ProjectTree.h"

namespace toolstest {
namespace {

using Object = JSONValue::Object;
using Array = JSONValue::Array;

// The sample with the one identifier its file leaves out fixed, so the rendering is stable.
Project stableSample()
{
    // A fresh copy that can be changed. The beat is found by its text because its identifier is
    // the very thing that varies.
    Project project = lighthouseProject();
    for (CodexEntry& entry : project.entries.mutableItems()) {
        for (PlotBeat& beat : entry.beats) {
            if (beat.text == "Spring.")
                beat.id = "bt_spring2a";
        }
    }
    return project;
}

TEST(Renderings, TheSampleProjectRendersAsItsGoldenFile)
{
    const Project project = stableSample();
    Array outline;
    for (const Section& section : project.sections)
        outline.push_back(ToolRenderings::outlineJSON(section));

    Array blocks;
    Array review;
    // Walks nested sections as well as top-level ones, and each row carries the section that the
    // review items below must name.
    for (const FlatSection& row : flatSections(project)) {
        for (const Block& block : row.section.blocks) {
            // The renderer is handed the picture's description instead of looking it up. A block
            // without an image passes no value, so no picture appears.
            const std::optional<JSONValue> picture = block.image
                ? std::optional<JSONValue>(Object {{"path", "/library/Assets/" + *block.image}})
                : std::nullopt;
            blocks.push_back(ToolRenderings::blockJSON(block, false, picture));
            // Blocks with comments are rendered a second time with resolved ones included, so the
            // golden file shows both settings of the flag.
            if (!block.comments.empty())
                blocks.push_back(
                    Object {{"with resolved comments", ToolRenderings::blockJSON(block, true, picture)}});
            for (const Comment& comment : block.comments)
                review.push_back(ToolRenderings::commentJSON(comment, block.id, row.section.id));
            for (const Suggestion& suggestion : block.suggestions)
                review.push_back(ToolRenderings::suggestionJSON(suggestion, block, row.section.id, true));
        }
    }

    Array entries;
    for (const CodexEntry& entry : project.entries) {
        entries.push_back(ToolRenderings::entrySummaryJSON(entry, project));
        entries.push_back(Object {
            {"attributes of " + entry.id, ToolRenderings::attributesJSON(entry.attributes)},
            {"beats of " + entry.id, ToolRenderings::beatsJSON(entry.beats)},
        });
    }

    const JSONValue rendered = Object {
        {"outline", std::move(outline)},
        {"blocks", std::move(blocks)},
        {"review", std::move(review)},
        {"entries", std::move(entries)},
    };
    // prettyText is given a final newline here to match the golden file, which is compared as
    // text.
    expectGolden("renderings.json", rendered.prettyText() + "\n");
}

TEST(Renderings, MembersWithEmptyValuesAreLeftOut)
{
    Section chapter {.id = "sec_bare2222", .kind = SectionKind::chapter};
    EXPECT_EQ(ToolRenderings::outlineJSON(chapter).compactText(),
        R"({"blocks":0,"id":"sec_bare2222","kind":"chapter","status":"draft","title":"Untitled chapter","words":0})");

    Section page {.id = "sec_page2222", .title = "Page", .kind = SectionKind::page};
    // A page does not print its title unless told to, and a chapter does. The member appears only
    // when the title is not printed, so it is false for the untouched page, gone once showTitle is
    // true, and false again for the chapter that switches it off.
    EXPECT_EQ(*ToolRenderings::outlineJSON(page).find("title_printed"), JSONValue(false));
    page.showTitle = true;
    EXPECT_EQ(ToolRenderings::outlineJSON(page).find("title_printed"), nullptr);
    chapter.showTitle = false;
    EXPECT_EQ(*ToolRenderings::outlineJSON(chapter).find("title_printed"), JSONValue(false));

    const Block sceneBreak {.id = "blk_brek2222", .kind = BlockKind::sceneBreak};
    EXPECT_EQ(ToolRenderings::blockJSON(sceneBreak, true, std::nullopt).compactText(),
        R"({"id":"blk_brek2222","kind":"scene_break"})");
    // The shape is set although the paragraph has no picture, so it must not be rendered. The
    // empty text is kept, whereas the scene break above has no text member at all.
    Block paragraph {.id = "blk_para2222", .shape = PictureShape::square};
    EXPECT_EQ(ToolRenderings::blockJSON(paragraph, true, std::nullopt).compactText(),
        R"({"id":"blk_para2222","kind":"paragraph","text":""})");
    paragraph.comments.push_back(
        Comment {.id = "cmt_done2222", .author = "Ada", .text = "Done.", .resolved = true});
    // With its only comment resolved and resolved ones not wanted, the whole member goes instead
    // of becoming an empty list.
    EXPECT_EQ(ToolRenderings::blockJSON(paragraph, false, std::nullopt).find("comments"), nullptr);
    EXPECT_NE(ToolRenderings::blockJSON(paragraph, true, std::nullopt).find("comments"), nullptr);
    const Block brief {.id = "blk_illu2222", .kind = BlockKind::illustration, .text = "A gull."};
    EXPECT_EQ(ToolRenderings::blockJSON(brief, false, std::nullopt).find("shape"), nullptr);
}

TEST(Renderings, OnlyASuggestionWrittenAgainstOtherTextIsStale)
{
    // Here é is one code point, while the suggestion spells it as e and a combining accent. The
    // two are canonically equivalent, so the suggestion is not stale although the bytes differ.
    Block block {.id = "blk_para2222", .text = "Caf\u00e9 at dawn."};
    Suggestion suggestion {.id = "sug_a2222222",
        .author = "Claude",
        .originalText = "Cafe\u0301 at dawn.",
        .proposedText = "Coffee at dawn."};
    EXPECT_EQ(ToolRenderings::suggestionJSON(suggestion, block, std::nullopt, false).find("stale"), nullptr);
    suggestion.originalText = "Tea at dawn.";
    const JSONValue stale = ToolRenderings::suggestionJSON(suggestion, block, "sec_x", true);
    EXPECT_EQ(*stale.find("stale"), JSONValue(true));
    EXPECT_EQ(*stale.find("original_text"), JSONValue("Tea at dawn."));
    // A stale suggestion carries both texts, so a client can see what it was written against and
    // what stands there now.
    EXPECT_EQ(*stale.find("current_text"), JSONValue("Caf\u00e9 at dawn."));
    EXPECT_EQ(stale.find("status"), nullptr);
    suggestion.status = SuggestionStatus::rejected;
    // The texts still differ, but a rejected suggestion is no longer waiting to be applied and is
    // not marked stale.
    EXPECT_EQ(ToolRenderings::suggestionJSON(suggestion, block, std::nullopt, false).find("stale"), nullptr);
}

} // namespace
} // namespace toolstest
