/*
 * Runs the vellory-toolcall program against a library in a temporary folder and checks what ends
 * up on disk. One scenario builds a project over many calls, passing the IDs from earlier results
 * into later ones, then opens the folder with a store of its own and compares the fields. The
 * other sends a JPEG padded to an exact number of bytes, to test the limit on picture data from
 * both sides. Since the calls share nothing but the folder, their order matters.
 */
#include "ToolsTestSupport.h"
#include "model/records/PageSetupRules.h"
#include "model/tree/ProjectTree.h"
#include "platform/Base64.h"
#include "support/PictureFixtures.h"
#include "support/ToolRun.h"

namespace toolstest {
namespace {

using Object = JSONValue::Object;

// A client's session through vellory-toolcall: every call a process of its own that opens the library
// folder, runs one tool and saves. The projects read back from the folder afterwards hold every field
// the calls set.
class ToolcallScenario : public ::testing::Test {
protected:
    // Points the configuration directory into the temporary folder, so that a lookup honouring
    // this variable does not land in the home of whoever runs the tests.
    ToolcallScenario() { environment.set("XDG_CONFIG_HOME", (folder / "config").string()); }

    // The call's result, as the client reads it; a failed call fails the test.
    JSONValue run(const std::string& tool, const std::string& arguments)
    {
        const auto ran
            = vellory::testing::runTool({VELLORY_TOOLCALL, library.string(), tool, arguments}, folder.path());
        // The exit status and isError are separate signals: a tool that refuses its arguments
        // still exits with 0, as the oversized picture below shows. Both have to be checked to
        // know that a call worked.
        EXPECT_EQ(ran.status, 0) << tool << " " << arguments << "\n" << ran.output;
        const JSONValue response = JSONValue::parse(ran.output);
        const JSONValue& content = response.find("content")->arrayValue()->front();
        EXPECT_EQ(*response.find("isError"), JSONValue(false)) << tool << " " << arguments << "\n"
                                                               << ran.output;
        // The tool's result is JSON carried as a string inside the response's first content item,
        // which is why it takes a second parse.
        return JSONValue::parse(*content.find("text")->stringValue());
    }

    // The result of a call whose arguments are read from a file, as a client's long call would be.
    vellory::testing::ToolResult runFromFile(const std::string& tool, const std::string& arguments)
    {
        // The leading @ tells the program to read the arguments from this file. The result goes
        // back unchecked, unlike in run, so the caller can also examine a refusal.
        const auto file = folder / (tool + "-arguments.json");
        vellory::testing::writeFile(file, arguments);
        return vellory::testing::runTool(
            {VELLORY_TOOLCALL, library.string(), tool, "@" + file.string()}, folder.path());
    }

    static std::string idIn(const JSONValue& result, const std::string& key)
    {
        return *result.find(key)->stringValue();
    }

    // Must stay above library, whose initializer uses it: members are initialized in the order
    // they are declared. It is also destroyed last.
    TemporaryFolder folder;
    std::filesystem::path library = folder / "library";
    vellory::testing::EnvironmentOverride environment;
};

TEST_F(ToolcallScenario, TheProjectsReadBackFromTheFolderFieldByField)
{
    const std::string projectID = idIn(run("create_project",
                                           R"({"title": "Harbour", "kind": "novel", "author": "Ada Quill",)"
                                           R"( "starting_structure": true, "word_target": 8999999999999999,)"
                                           R"( "deadline": "9999-12-31", "language": "en-GB"})"),
        "project_id");
    // A ready-made JSON member without braces. The calls below put "{" before it and go on with a
    // fragment that starts with a comma.
    const std::string project = R"("project_id": ")" + projectID + R"(")";
    run("update_project",
        "{" + project
            + R"(, "synopsis": "Boats.", "style_guide": "Short.", "art_direction": "Ink and wash.",)"
              R"( "picture_style": "line_art", "picture_shape": "square", "pictures": true})");
    // margin_mm sets the four margins and margin_inside_mm then replaces one of them, which gives
    // {18, 18, 22.5, 18} below. layout_for limits default_layout to chapters, so the layout is
    // expected under that kind and not for the whole book.
    run("set_page_setup",
        "{" + project
            + R"(, "width_mm": 152.4, "height_mm": 228.6, "facing_pages": true, "margin_mm": 18,)"
              R"( "margin_inside_mm": 22.5, "bleed_mm": 3, "chapters_open_recto": true, "paper_thickness_mm": 0.08,)"
              R"( "default_layout": "text_left_picture_right", "layout_for": "chapter", "text_position": "third"})");
    // The Markdown becomes four blocks: heading, paragraph, scene break and paragraph. The
    // emphasis marks around "boat" stay in the paragraph's text.
    const std::string chapterID = idIn(
        run("create_section",
            "{" + project
                + R"(, "title": "The Quay", "kind": "chapter", "status": "revised",)"
                  R"( "synopsis": "Arrival.", "content": "# Quay\n\nThe *boat* came in.\n\n---\n\nGulls."})"),
        "section_id");
    run("update_section",
        R"({"section_id": ")" + chapterID
            + R"(", "notes": "Check tides.", "word_target": 1200, "show_title": false,)"
              R"( "layout": "picture_left_text_right", "picture_fit": "margins"})");
    const JSONValue appended = run("append_blocks",
        R"({"section_id": ")" + chapterID
            + R"(", "blocks": [{"kind": "illustration", "text": "The quay at dawn."}, {"kind": "note", "text": "N."}]})");
    // The first appended block follows the four from the Markdown, so it is the one found at index
    // 4 when the comment is checked.
    const std::string briefID = *(*appended.find("block_ids")->arrayValue())[0].stringValue();
    // section_ids is passed with the entry but stored on the section: the check below looks for
    // the keeper in the chapter's entryIDs.
    const std::string keeperID
        = idIn(run("create_entry",
                   "{" + project
                       + R"(, "kind": "character", "name": "Maren", "aliases": ["the keeper"],)"
                         R"( "attributes": [{"key": "Age", "value": "61"}], "body": "Born here.",)"
                         R"( "section_ids": [")"
                       + chapterID + R"("]})"),
            "entry_id");
    const std::string tideID
        = idIn(run("create_entry",
                   "{" + project
                       + R"(, "kind": "plotline", "name": "Tide", "beats": [{"text": "Low.",)"
                         R"( "section_id": ")"
                       + chapterID + R"("}, {"text": "High."}]})"),
            "entry_id");
    run("relate_entries",
        R"({"entry_id": ")" + keeperID + R"(", "target_id": ")" + tideID + R"(", "label": "watches"})");
    const std::string commentID = idIn(
        run("add_comment", R"({"block_id": ")" + briefID + R"(", "text": "Which quay?"})"), "comment_id");
    run("resolve_comment", R"({"comment_id": ")" + commentID + R"("})");

    // Loads the folder afresh in the test's own process, so the checks see only what the calls
    // saved. The load error and the project count are asserted first because the code below
    // indexes the list.
    ManualMainQueue queue;
    LibraryStore reopened(queue, ProjectStorage(library));
    ASSERT_FALSE(reopened.loadError()) << *reopened.loadError();
    ASSERT_EQ(reopened.projects().size(), 1u);
    const Project& harbour = reopened.projects()[0];
    EXPECT_EQ(harbour.id, projectID);
    EXPECT_EQ(harbour.title, "Harbour");
    EXPECT_EQ(harbour.author, "Ada Quill");
    EXPECT_EQ(harbour.kind, ProjectKind::novel);
    EXPECT_EQ(harbour.language, "en-GB");
    EXPECT_EQ(harbour.synopsis, "Boats.");
    EXPECT_EQ(harbour.styleGuide, "Short.");
    EXPECT_EQ(harbour.artDirection, (ArtDirection {"Ink and wash.", "line_art", PictureShape::square, true}));
    // The largest word target and the latest deadline the checks let through save and read back.
    EXPECT_EQ(harbour.wordTarget, 8999999999999999);
    EXPECT_EQ(harbour.deadline, (CalendarDay {9999, 12, 31}));
    // Compared as a whole with the expected setup. Members not named here keep their defaults, so
    // a stray change to one of them fails as well.
    PageSetup page {
        .trim = TrimSize::custom(152.4, 228.6),
        .facingPages = true,
        .margins = {18, 18, 22.5, 18},
        .bleedMM = 3,
        .chaptersOpenRecto = true,
        .paperThicknessMM = 0.08,
    };
    page.layouts[SectionKind::chapter]
        = SectionLayout {.kind = LayoutKind::textLeftPictureRight, .textPosition = TextPosition::third};
    EXPECT_EQ(harbour.page, page);

    // The starting structure brought the first section, "Part One", and the chapter created later
    // comes after it.
    ASSERT_EQ(harbour.sections.size(), 2u);
    EXPECT_EQ(harbour.sections[0].title, "Part One");
    const Section& quay = harbour.sections[1];
    EXPECT_EQ(quay.id, chapterID);
    EXPECT_EQ(quay.title, "The Quay");
    EXPECT_EQ(quay.kind, SectionKind::chapter);
    EXPECT_EQ(quay.status, SectionStatus::revised);
    EXPECT_EQ(quay.synopsis, "Arrival.");
    EXPECT_EQ(quay.notes, "Check tides.");
    EXPECT_EQ(quay.wordTarget, 1200);
    EXPECT_EQ(quay.showTitle, false);
    // The section's own layout, set by update_section, is stored apart from the chapter layout in
    // the page setup, and both survive.
    EXPECT_EQ(quay.layout,
        (SectionLayout {.kind = LayoutKind::pictureLeftTextRight, .picture = PictureFit::margins}));
    EXPECT_EQ(quay.entryIDs, std::vector<std::string> {keeperID});
    std::vector<std::pair<BlockKind, std::string>> blocks;
    for (const Block& block : quay.blocks)
        blocks.emplace_back(block.kind, block.text.str());
    EXPECT_EQ(blocks,
        (std::vector<std::pair<BlockKind, std::string>> {{BlockKind::heading, "Quay"},
            {BlockKind::paragraph, "The *boat* came in."}, {BlockKind::sceneBreak, ""},
            {BlockKind::paragraph, "Gulls."}, {BlockKind::illustration, "The quay at dawn."},
            {BlockKind::note, "N."}}));
    ASSERT_EQ(quay.blocks[4].comments.size(), 1u);
    const Comment& comment = quay.blocks[4].comments[0];
    EXPECT_EQ(comment.id, commentID);
    EXPECT_EQ(comment.author, "vellory-toolcall");
    EXPECT_EQ(comment.text, "Which quay?");
    EXPECT_TRUE(comment.resolved);

    ASSERT_EQ(harbour.entries.size(), 2u);
    const CodexEntry& keeper = harbour.entries[0];
    EXPECT_EQ(keeper.id, keeperID);
    EXPECT_EQ(keeper.kind, EntryKind::character);
    EXPECT_EQ(keeper.name, "Maren");
    EXPECT_EQ(keeper.aliases, std::vector<std::string> {"the keeper"});
    // The attribute was written as "Age", so the lookup by key ignores case.
    EXPECT_EQ(keeper.attributeValue("age"), "61");
    EXPECT_EQ(keeper.body, "Born here.");
    ASSERT_EQ(keeper.relations.size(), 1u);
    EXPECT_EQ(keeper.relations[0].targetID, tideID);
    EXPECT_EQ(keeper.relations[0].label, "watches");
    const CodexEntry& tide = harbour.entries[1];
    ASSERT_EQ(tide.beats.size(), 2u);
    EXPECT_EQ(tide.beats[0].text, "Low.");
    EXPECT_EQ(tide.beats[0].sectionID, chapterID);
    // The second beat was sent without a section and must come back with none, not with an empty
    // ID.
    EXPECT_EQ(tide.beats[1].sectionID, std::nullopt);
}

// A JPEG of exactly the given size: a small picture made with vips, filled up with comment segments
// after its start marker, which every reader skips.
std::string jpegOfSize(std::size_t size)
{
    // The requested size must equal that of the small picture or exceed it by at least 4 bytes,
    // the smallest comment segment. Below the picture's size the unsigned subtraction would wrap
    // around.
    vellory::testing::PictureFixtures pictures;
    pictures.makeSolid("solid.v", 32, 32, {40, 90, 160});
    pictures.run({"vips", "copy", "solid.v", "solid.jpg"});
    const std::vector<std::uint8_t> bytes = pictures.read("solid.jpg");
    std::string jpeg(bytes.begin(), bytes.end());
    std::string comments;
    std::size_t missing = size - jpeg.size();
    while (missing > 0) {
        // The largest segment is 65537 bytes: a 2-byte marker and at most 65535 counted by the
        // 16-bit length field.
        std::size_t segment = std::min<std::size_t>(missing, 65537);
        // A rest of 1 to 3 bytes could not hold another segment, so this one gives up 4 bytes.
        // With 65539 missing, a full segment would leave 2; taking 65533 leaves 6, which makes a
        // last segment with two bytes of filler.
        if (missing - segment > 0 && missing - segment < 4)
            segment -= 4;
        const std::size_t length = segment - 2; // the length counts itself, not the marker
        // The length is written high byte first, as JPEG requires. Marker and length take 4 bytes,
        // so segment - 4 bytes of filler bring the total to exactly segment.
        comments += std::string("\xFF\xFE", 2) + char(length >> 8) + char(length & 0xFF)
            + std::string(segment - 4, 'v');
        missing -= segment;
    }
    // Offset 2 is just behind the two-byte start marker, which has to remain the first thing in
    // the file.
    jpeg.insert(2, comments);
    return jpeg;
}

TEST_F(ToolcallScenario, PictureDataIsTakenUpToTwoMegabytesAndRefusedOneByteOver)
{
    const std::string projectID
        = idIn(run("create_project", R"({"title": "Harbour", "kind": "novel"})"), "project_id");
    const std::string sectionID = idIn(
        run("create_section", R"({"project_id": ")" + projectID + R"(", "title": "Quay", "kind": "chapter"})"),
        "section_id");
    const auto call = [&](std::size_t size) {
        // The arguments go through a file because 2,097,152 bytes grow to 2,796,204 characters in
        // base64, far more than Linux accepts as a single command-line argument.
        return runFromFile("insert_illustration",
            R"({"section_id": ")" + sectionID + R"(", "brief": "The quay.", "data": ")"
                + base64Encoded(jpegOfSize(size)) + R"("})");
    };

    // Two megabytes here means 2 * 1024 * 1024 bytes, and the limit applies to the decoded
    // picture, not to the longer base64 text.
    const auto atTheLimit = call(2'097'152);
    ASSERT_EQ(atTheLimit.status, 0) << atTheLimit.output;
    EXPECT_EQ(*JSONValue::parse(atTheLimit.output).find("isError"), JSONValue(false)) << atTheLimit.output;
    // The picture is on the new block in the saved project.
    const JSONValue section = run("get_section", R"({"section_id": ")" + sectionID + R"("})");
    // The section was created without content, so the illustration is its first block.
    const JSONValue& block = section.find("blocks")->arrayValue()->front();
    EXPECT_EQ(*block.find("kind"), JSONValue("illustration")) << section.compactText();
    ASSERT_NE(block.find("image"), nullptr) << section.compactText();
    // The width is that of the small solid picture, so the image is still read correctly behind
    // the padding.
    EXPECT_EQ(*block.find("image")->find("width"), JSONValue(32)) << section.compactText();

    // One byte more is refused, though the message still says 2048 KB because the extra byte
    // vanishes in the rounding. The output is compared whole, including the closing line break.
    const auto over = call(2'097'153);
    ASSERT_EQ(over.status, 0) << over.output;
    EXPECT_EQ(over.output,
        R"({"content":[{"text":"The image is 2048 KB; base64 is for images up to 2 MB. Save it to a file and )"
        R"(pass its path.","type":"text"}],"isError":true})"
        "\n");
}

} // namespace
} // namespace toolstest
