/*
 * Tests the lookups that turn IDs and arguments into projects, sections, blocks and entries, and
 * the rules that read loosely formed JSON into model values. Lookup results and refusals are
 * gathered into one JSON object and compared with a golden file, while the argument rules are
 * checked value by value. Which project a lookup falls back on depends on the session's focused
 * project, so the tests set or clear that before they ask.
 */
#include "ToolsTestSupport.h"
#include "mcp/tools/ArgumentRules.h"
#include "mcp/tools/ToolKit.h"

namespace toolstest {
namespace {

using Object = JSONValue::Object;

class ToolKitTest : public ToolsTest {
protected:
    const ToolKit& kit() const { return registry->kit(); }

    // Turns a lookup into a value that can be recorded: the string it returns, or an object with
    // the refusal's message. A ToolError must be of the invalidArguments kind, and other
    // exceptions pass through and fail the test.
    template<class Lookup> JSONValue outcomeOf(Lookup lookup)
    {
        try {
            return JSONValue(lookup());
        } catch (const ToolError& error) {
            EXPECT_EQ(error.kind(), ToolError::Kind::invalidArguments);
            return Object {{"refused", error.message()}};
        }
    }

    JSONValue projectFor(const std::string& arguments)
    {
        // Parsed outside outcomeOf, so malformed JSON in a test breaks the test and is not
        // recorded as a refusal.
        const JSONValue value = JSONValue::parse(arguments);
        return outcomeOf([&] { return kit().project(ToolArguments(*value.objectValue())).id; });
    }
};

TEST_F(ToolKitTest, LookupsFindObjectsAnywhereOrSayWhichToolListsThem)
{
    // With no project focused, a call that names none has nothing open to fall back on. The ID
    // lookups below are given no project either, so the project ID in their results shows where
    // the object was found.
    session->setFocusedProjectID(std::nullopt);
    Object outcomes {
        {"section sec_scen2aaa", outcomeOf([&] {
             const auto match = kit().section("sec_scen2aaa");
             return match.project.id + " " + match.section.id;
         })},
        {"section blk_para2aaa", outcomeOf([&] { return kit().section("blk_para2aaa").section.id; })},
        {"section sec_gone2222", outcomeOf([&] { return kit().section("sec_gone2222").section.id; })},
        {"section Sec_chap2aaa", outcomeOf([&] { return kit().section("Sec_chap2aaa").section.id; })},
        {"block blk_ferry333", outcomeOf([&] {
             const auto match = kit().block("blk_ferry333");
             return match.project.id + " " + match.section.id + " " + std::to_string(match.index) + " "
                 + std::string(match.block.text.str());
         })},
        {"block sec_chap2aaa", outcomeOf([&] { return kit().block("sec_chap2aaa").block.id; })},
        {"block blk_gone2222", outcomeOf([&] { return kit().block("blk_gone2222").block.id; })},
        {"entry ent_keeper22", outcomeOf([&] {
             const auto match = kit().entry("ent_keeper22");
             return match.project.id + " " + match.entry.name;
         })},
        {"entry keeper", outcomeOf([&] { return kit().entry("keeper").entry.id; })},
        {"entry ent_gone2222", outcomeOf([&] { return kit().entry("ent_gone2222").entry.id; })},
        {"owner comment", outcomeOf([&] { return kit().owningProject("cmt_gone2222", "comment").id; })},
        {"owner suggestion", outcomeOf([&] { return kit().owningProject("sug_gone2222", "suggestion").id; })},
        {"owner picture", outcomeOf([&] { return kit().owningProject("img_gone2222", "picture").id; })},
        {"owner of a comment", outcomeOf([&] { return kit().owningProject("cmt_open2aaa", "comment").id; })},
        {"project named", projectFor(R"({"project_id": "prj_ferry222"})")},
        {"project named but missing", projectFor(R"({"project_id": "prj_gone2222"})")},
        {"project of two, none open", projectFor("{}")},
        {"project id given as a number, none open", projectFor(R"({"project_id": 7})")},
    };
    // Must follow the list above, whose lookups have already run without a focused project. Set
    // earlier, it would change what the "none open" cases record.
    session->setFocusedProjectID("prj_ferry222");
    outcomes.emplace("project open in the app", projectFor(R"({"project_id": null})"));
    expectGolden("lookups.json", JSONValue(outcomes).prettyText() + "\n");
}

TEST(ToolKitProject, TheOnlyProjectStandsInForTheOpenOne)
{
    // Builds its own library because the fixture's holds more than one project. The objects are
    // declared in the order they depend on each other, so they are destroyed in reverse and none
    // outlives what it refers to.
    ManualMainQueue queue;
    LibraryStore store(queue, std::vector<Project> {ferryProject()});
    LibrarySession session(store);
    const ToolRegistry registry(store, std::nullopt, &session);
    // The focused ID matches no project in the store, yet the lookup still succeeds, because a
    // library with a single project leaves no doubt about which one is meant.
    session.setFocusedProjectID("prj_gone2222");
    const JSONValue none = Object {};
    EXPECT_EQ(registry.kit().project(ToolArguments(*none.objectValue())).id, "prj_ferry222");
}

TEST_F(ToolKitTest, BlocksComeFromMarkdownOrFromAList)
{
    // Reduces the blocks to kind and text for comparison, and checks on the way that each is new:
    // an ID with the block prefix and no comments, suggestions, image or shape.
    const auto blocks = [](const std::string& json) {
        const JSONValue value = JSONValue::parse(json);
        std::vector<std::pair<std::string, std::string>> made;
        for (const Block& block : ArgumentRules::blocksArgument(ToolArguments(*value.objectValue()))) {
            EXPECT_TRUE(block.id.starts_with("blk_"));
            EXPECT_TRUE(block.comments.empty() && block.suggestions.empty() && !block.image && !block.shape);
            made.emplace_back(rawValue(block.kind), block.text.str());
        }
        return made;
    };
    using Made = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(blocks("{}"), Made {});
    // A null argument counts as not passed, so it does not clash with the other one.
    EXPECT_EQ(blocks(R"({"content": "# Title\n\nBody", "blocks": null})"),
        (Made {{"heading", "Title"}, {"paragraph", "Body"}}));
    EXPECT_EQ(blocks(R"({"content": null, "blocks": [{"kind": "note", "text": " as written "}]})"),
        (Made {{"note", " as written "}}));
    // Content that is not a string gives way to the list. Each of the five items yields a block:
    // the scene break drops its text, an unknown or missing kind becomes a paragraph, a number as
    // text becomes empty, and even the bare string leaves an empty paragraph.
    EXPECT_EQ(blocks(R"({"content": 5, "blocks": [{"kind": "scene_break", "text": "gone"}, {"kind": "aside"},
                         {"text": 3}, "text", {"kind": "illustration", "text": "A gull."}]})"),
        (Made {{"scene_break", ""}, {"paragraph", ""}, {"paragraph", ""}, {"paragraph", ""},
            {"illustration", "A gull."}}));
    // Both arguments are empty but present, and presence is what counts here.
    try {
        blocks(R"({"content": "", "blocks": []})");
        ADD_FAILURE();
    } catch (const ToolError& error) {
        EXPECT_EQ(error.message(), "Pass either 'content' (Markdown) or 'blocks', not both.");
    }
}

TEST_F(ToolKitTest, AttributesBeatsAndNamesAreReadLeniently)
{
    // Five items give three attributes. Keys are trimmed, values keep their spaces, and a missing
    // value reads as empty. Of the last three items only one survives, with an empty key.
    const JSONValue attributes = JSONValue::parse(
        R"([{"key": " \tAge ", "value": " 40 "}, {"key": "Wants"}, {"value": "x"}, "Look", {"key": ""}])");
    const auto read = ArgumentRules::attributesFromItems(*attributes.arrayValue());
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].key, "Age");
    EXPECT_EQ(read[0].value, " 40 ");
    EXPECT_EQ(read[1].key, "Wants");
    EXPECT_EQ(read[1].value, "");
    EXPECT_EQ(read[2].key, "");
    EXPECT_TRUE(read[0].id.starts_with("atr_"));
    EXPECT_NE(read[0].id, read[1].id);

    const JSONValue beats
        = JSONValue::parse(R"([{"text": "Storm", "id": "bt_keep2222", "section_id": "sec_x"},
        {"text": "Thaw", "id": "bt_gone2222"}, {"id": "bt_keep2222"}, {"text": 5}, {"text": "", "section_id": 3}])");
    // The second argument lists the beat IDs that may be kept. bt_keep2222 is in it and stays,
    // while bt_gone2222 is not and gets a new ID. The last three items, with text missing, a
    // number or empty, leave a single beat.
    const auto rewritten = ArgumentRules::beatsFromItems(*beats.arrayValue(), {"bt_keep2222"});
    ASSERT_EQ(rewritten.size(), 3u);
    EXPECT_EQ(rewritten[0], (PlotBeat {"bt_keep2222", "Storm", "sec_x"}));
    EXPECT_TRUE(rewritten[1].id.starts_with("bt_"));
    EXPECT_NE(rewritten[1].id, "bt_gone2222");
    EXPECT_EQ(rewritten[1].text, "Thaw");
    EXPECT_EQ(rewritten[2].text, "");
    EXPECT_EQ(rewritten[2].sectionID, std::nullopt);

    // Names are trimmed, blanks dropped and repeats removed after trimming, in order of first
    // appearance. The line separator U+2028 is trimmed like a space, so the last name is a third
    // "Mara". Case is kept apart, so "mara" stays.
    EXPECT_EQ(ArgumentRules::cleanNames({" Mara ", "Mara", "", "mara", "\n\t", "Mara\u2028"}),
        (std::vector<std::string> {"Mara", "mara"}));
}

TEST_F(ToolKitTest, OnlyAnExplicitNoToPicturesRefusesThem)
{
    Project project = ferryProject();
    const std::vector<Block> prose {Block::make(BlockKind::paragraph, "Text.")};
    const std::vector<Block> withPicture {
        Block::make(BlockKind::paragraph), Block::make(BlockKind::illustration)};
    const std::string refusal
        = "The author turned pictures off for The Night Ferry (Overview \u203A Art direction), "
          "so it takes no illustration blocks or pictures. If the author asked for a "
          "picture, call update_project with pictures: true first.";
    // The setting has three states, and unset behaves like true.
    for (const std::optional<bool> pictures : {std::optional<bool>(), std::optional<bool>(true)}) {
        project.artDirection.pictures = pictures;
        EXPECT_NO_THROW(ArgumentRules::ensurePicturesAllowed(project));
        EXPECT_NO_THROW(ArgumentRules::ensurePicturesAllowed(project, withPicture));
    }
    project.artDirection.pictures = false;
    // With pictures off, a list of blocks is refused only if it holds an illustration. Without a
    // list, as in the second attempt below, the call itself stands for a picture and is refused.
    EXPECT_NO_THROW(ArgumentRules::ensurePicturesAllowed(project, prose));
    for (const auto& attempt : std::vector<std::function<void()>> {
             [&] { ArgumentRules::ensurePicturesAllowed(project, withPicture); },
             [&] { ArgumentRules::ensurePicturesAllowed(project); },
         }) {
        try {
            attempt();
            // Reached only when the attempt did not throw, so a missing refusal cannot pass
            // unnoticed.
            ADD_FAILURE();
        } catch (const ToolError& error) {
            EXPECT_EQ(error.message(), refusal);
        }
    }
    // A project without a title is named by a placeholder in the message.
    project.title.clear();
    try {
        ArgumentRules::ensurePicturesAllowed(project);
        ADD_FAILURE();
    } catch (const ToolError& error) {
        EXPECT_TRUE(error.message().starts_with("The author turned pictures off for Untitled project ("))
            << error.message();
    }
}

} // namespace
} // namespace toolstest
