/*
 * Tests how pictures get into the library and back out. The first part calls PictureArguments
 * directly and fixes how a path, base64 data or a quoted split point is accepted or refused. The
 * second part runs insert_illustration, set_block_image, get_section and get_image on a library in
 * a temporary folder, and follows a picture from its source to the stored file, its description
 * and its preview. Many cases pass several wrong arguments at once, so the expected sentence also
 * fixes the order of the checks. The last test repeats a few calls on a library that has no
 * folder.
 */
#include "ToolsTestSupport.h"
#include "mcp/tools/PictureArguments.h"
#include "mcp/tools/ToolKit.h"
#include "model/tree/ProjectTree.h"
#include "pictures/ImageSupport.h"
#include "platform/Base64.h"
#include "store/BlockOperations.h"
#include "support/EnvironmentOverride.h"
#include "support/PictureFixtures.h"
#include "support/ProjectEdits.h"
#include "support/TemporaryFolder.h"

#include <sys/stat.h>
#include <unistd.h>

namespace toolstest {
namespace {

using Object = JSONValue::Object;

// Turns an attempt into text, so one table can hold both successes and refusals. Only a ToolError
// is caught; any other exception leaves the function and fails the test, so a file system error
// that was not put into words does not pass as a refusal.
std::string messageOf(const std::function<void()>& attempt)
{
    try {
        attempt();
    } catch (const ToolError& error) {
        return error.message();
    }
    return "accepted";
}

TEST(PictureArguments, AFileNamedByAClientIsReadWithinItsLimitsOrRefusedInWords)
{
    TemporaryFolder folder;
    const auto file = [&](const std::string& name) { return (folder.path() / name).string(); };
    vellory::testing::writeFile(folder.path() / "small.png", "bytes");
    std::filesystem::create_directory(folder.path() / "folder");
    // A pipe that nobody writes to: opening it for reading in the ordinary way would wait forever
    // and hang the test. The table below depends on it, hence the assertion.
    ASSERT_EQ(::mkfifo(file("pipe").c_str(), 0600), 0);
    // Links are followed to what they lead to, which must still be a regular file in the limit.
    std::filesystem::create_symlink(folder.path() / "small.png", folder.path() / "link.png");
    std::filesystem::create_symlink(folder.path() / "pipe", folder.path() / "pipe-link.png");
    // Reading /dev/zero never reaches an end, so it has to be refused for what it is, not for how
    // much it yields.
    std::filesystem::create_symlink("/dev/zero", folder.path() / "device-link.png");
    std::filesystem::create_symlink(folder.path() / "folder", folder.path() / "folder-link");
    // The target is never created, so this link leads nowhere.
    std::filesystem::create_symlink(folder.path() / "gone.png", folder.path() / "dangling.png");
    // This link points to itself, so following it can never arrive at a file.
    std::filesystem::create_symlink(folder.path() / "loop.png", folder.path() / "loop.png");
    // A link can be made before its target exists; large.png is written just below.
    std::filesystem::create_symlink(folder.path() / "large.png", folder.path() / "large-link.png");
    {
        std::ofstream large(folder.path() / "large.png", std::ios::binary);
        // Seeking to 26,214,400 (25 * 1,048,576) and writing one byte there gives a file of
        // 26,214,401 bytes, one over the limit, without writing the rest. The braces close the
        // file, so its full size is on disk before it is checked.
        large.seekp(26'214'400);
        large.put('x');
    }
    vellory::testing::EnvironmentOverride environment;
    // Makes ~/small.png mean the file in the test folder. A name such as ~user is not expanded and
    // counts as a relative path.
    environment.set("HOME", folder.path().string());

    const std::pair<std::string, std::string> cases[] = {
        {"pictures/cat.png",
            "'pictures/cat.png' is not an absolute path. Give the full path of the image file."},
        {"~user/cat.png", "'~user/cat.png' is not an absolute path. Give the full path of the image file."},
        {file("missing.png"), "There is no file at " + file("missing.png") + "."},
        {file("small.png/inside"), "There is no file at " + file("small.png/inside") + "."},
        {file("folder"), "There is no file at " + file("folder") + "."},
        // Opened without waiting for a writer, and refused as no regular file.
        {file("pipe"), "There is no file at " + file("pipe") + "."},
        {file("link.png"), "accepted"},
        {file("pipe-link.png"), "There is no file at " + file("pipe-link.png") + "."},
        {file("device-link.png"), "There is no file at " + file("device-link.png") + "."},
        {file("folder-link"), "There is no file at " + file("folder-link") + "."},
        {file("dangling.png"), "There is no file at " + file("dangling.png") + "."},
        {file("loop.png"), "There is no file at " + file("loop.png") + "."},
        {file("large.png"), "The file is 25 MB; the limit is 25 MB."},
        {file("large-link.png"), "The file is 25 MB; the limit is 25 MB."},
        // A NUL would end the path early, so the file named before it is never opened.
        {std::string("/etc/passwd\0.png", 16), "There is no file at /etc/passwd\\u0000.png."},
        {file("small.png") + std::string("\0", 1), "There is no file at " + file("small.png") + "\\u0000."},
        {std::string("~/small.png\0", 12), "There is no file at " + file("small.png") + "\\u0000."},
        // Whether the path is absolute is told first, NUL or not.
        {std::string("cat\0.png", 8),
            "'cat\\u0000.png' is not an absolute path. Give the full path of the image file."},
        {std::string("\0/cat.png", 9),
            "'\\u0000/cat.png' is not an absolute path. Give the full path of the image file."},
        {std::string("~user\0/cat.png", 14),
            "'~user\\u0000/cat.png' is not an absolute path. Give the full path of the image file."},
        {"~/small.png", "accepted"},
        {"~/missing.png", "There is no file at " + file("missing.png") + "."},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(messageOf([&] { PictureArguments::loadPictureFile(path); }), expected) << path;

    // "accepted" above shows only that nothing was thrown. These two check that the bytes really
    // come from the file behind the home path and behind the link.
    EXPECT_EQ(PictureArguments::loadPictureFile("~/small.png"), "bytes");
    EXPECT_EQ(PictureArguments::loadPictureFile(file("link.png")), "bytes");
    // Cuts off the one extra byte. A file of exactly the limit is accepted, so the limit itself is
    // allowed.
    std::filesystem::resize_file(folder.path() / "large.png", 26'214'400);
    EXPECT_EQ(PictureArguments::loadPictureFile(file("large.png")).size(), 26'214'400u);
    // /proc reports a size of 0; what is there is read all the same.
    EXPECT_FALSE(PictureArguments::loadPictureFile("/proc/self/status").empty());
}

TEST(PictureArguments, Base64DataIsDecodedWithinTwoMegabytes)
{
    // 2,097,152 bytes is 2 * 1,048,576, the most that may be passed as base64.
    const std::string limit(2'097'152, '\x7f');
    // The limit counts decoded bytes. The encoded text is about a third longer, 2,796,204
    // characters, and must not be refused for that.
    EXPECT_EQ(PictureArguments::decodePictureData(base64Encoded(limit)).size(), 2'097'152u);
    // One byte more is refused. 2,097,153 bytes are still 2048 whole KB, which is the number in
    // the sentence.
    EXPECT_EQ(messageOf([&] { PictureArguments::decodePictureData(base64Encoded(limit + "x")); }),
        "The image is 2048 KB; base64 is for images up to 2 MB. Save it to a file and pass its path.");

    // Spaces around the data, the data URL prefix and line breaks inside the base64 are all
    // dropped before decoding.
    EXPECT_EQ(PictureArguments::decodePictureData("  data:image/png;base64,aGVs\nbG8=\n"), "hello");
    // The closing "=" may be missing.
    EXPECT_EQ(PictureArguments::decodePictureData("aGVsbG8"), "hello");
    // Data that is empty once the prefix and spaces are gone is refused just like wrong
    // characters. "aGVsb" has five characters: four make three bytes, and the one left over holds
    // six bits, too few for another byte.
    for (const std::string data : {"", "  \n", "data:image/png;base64,", "!!!!", "aGVsb"})
        EXPECT_EQ(
            messageOf([&] { PictureArguments::decodePictureData(data); }), "'data' is not valid base64.")
            << data;
}

TEST(PictureArguments, TheSplitPointFollowsTheOnlyOccurrenceInUTF16Units)
{
    // Gives either the offset or the refusal as text, so both kinds of result are compared in the
    // same way below.
    const auto offset = [](BlockKind kind, const std::string& text, const std::string& quoted) {
        const Block block {.id = "blk_split222", .kind = kind, .text = text};
        std::string message;
        try {
            return std::to_string(PictureArguments::splitOffset(quoted, block));
        } catch (const ToolError& error) {
            return error.message();
        }
    };
    // The offset is where the quote ends, not where it begins: "The ferry" is nine units long.
    EXPECT_EQ(offset(BlockKind::paragraph, "The ferry left at dawn.", "ferry"), "9");
    // The wave lies outside the 16-bit range and takes a surrogate pair in UTF-16, hence 2 for a
    // single character.
    EXPECT_EQ(offset(BlockKind::paragraph, "\U0001F30A waves", "\U0001F30A"), "2");
    // The block writes the é as an e and a combining accent, the quote as one character. They
    // match all the same, and the offset is counted in the block's own text: C, a, f, e and the
    // accent make 5, not 4.
    EXPECT_EQ(offset(BlockKind::note, "Cafe\u0301 open", "Caf\u00e9"), "5");
    // Occurrences may overlap: "aa" is found in "aaa" at 0 and at 1, so the split point would be
    // ambiguous.
    EXPECT_EQ(offset(BlockKind::paragraph, "aaa", "aa"),
        "The split_after text appears more than once in block blk_split222. Quote more of it, up to where "
        "the "
        "picture goes.");
    // Upper and lower case have to match.
    EXPECT_EQ(offset(BlockKind::paragraph, "The ferry", "Ferry"),
        "Block blk_split222 does not contain the split_after text exactly as given. Quote it from the "
        "block's "
        "text in get_section.");
    EXPECT_EQ(offset(BlockKind::paragraph, "The ferry", ""),
        "split_after is empty. Quote the text the picture goes after.");
    EXPECT_EQ(offset(BlockKind::sceneBreak, "", "x"),
        "Block blk_split222 is a scene_break and cannot be split. Use position before or after instead.");
    // The quote does occur in the text, so it is the kind of block alone that refuses the split.
    EXPECT_EQ(offset(BlockKind::illustration, "A gull.", "gull"),
        "Block blk_split222 is a illustration and cannot be split. Use position before or after instead.");
}

// A library folder holding the two projects, so that pictures can be stored.
class PictureTools : public ToolsTest {
protected:
    // The folder and the fixtures are members, so they are ready before this body runs and uses
    // them.
    PictureTools()
    {
        store = std::make_unique<LibraryStore>(
            queue, ProjectStorage(library.path()), std::vector<Project> {lighthouseProject(), ferryProject()});
        // The new store knows nothing of the fixture's undo manager until it is connected here,
        // and the tests read the names of its steps.
        store->setUndoManager(undo);
        // Built after the store, which it takes by reference.
        registry = std::make_unique<ToolRegistry>(*store);
        // One picture is wider than the preview's 1568 pixels and the other fits within them, so
        // the get_image test sees both a scaled preview and an unscaled one.
        pictures.makeSolid("wide.jpg", 3000, 2000, {200, 120, 40});
        pictures.makeSolid("clear.png", 300, 200, {10, 200, 10, 128});
    }

    // The view points into bytes, so bytes has to stay alive until the encoding is done.
    std::string data(const std::string& name) const
    {
        const auto bytes = pictures.read(name);
        return base64Encoded(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    // Only for tools that answer with JSON. get_image answers with a picture, so its test uses
    // call directly.
    JSONValue result(const std::string& tool, const std::string& arguments)
    {
        return *call(tool, arguments).jsonValue();
    }

    // Returns a copy of the block as it is now. The ID must exist, since none of the lookups is
    // checked.
    Block block(const std::string& blockID) const
    {
        return *findBlock(*store->findProject(*store->findOwningProjectID(blockID)), blockID);
    }

    // The IDs come in the order of the blocks, which is what the tests on placement compare.
    std::vector<std::string> blockIDs(const std::string& sectionID) const
    {
        const Section section
            = *findSection(*store->findProject(*store->findOwningProjectID(sectionID)), sectionID);
        std::vector<std::string> ids;
        for (const Block& b : section.blocks)
            ids.push_back(b.id);
        return ids;
    }

    TemporaryFolder library;
    vellory::testing::PictureFixtures pictures;
};

TEST_F(PictureTools, InsertIllustrationPlacesABriefBesideOrInsideABlock)
{
    // With a section and no block, the illustration goes to the end of the section.
    const JSONValue atEnd
        = result("insert_illustration", R"({"section_id": "sec_ferry222", "brief": "  A gull.  "})");
    const std::string endID = *atEnd.find("block_id")->stringValue();
    EXPECT_EQ(*atEnd.find("section_id"), JSONValue("sec_ferry222"));
    EXPECT_EQ(blockIDs("sec_ferry222").back(), endID);
    // The spaces around the brief are trimmed before it is stored.
    EXPECT_EQ(block(endID).text, "A gull.");

    const JSONValue before = result(
        "insert_illustration", R"({"block_id": "blk_ferry222", "brief": "Dawn.", "position": "before"})");
    EXPECT_EQ(blockIDs("sec_ferry222").front(), *before.find("block_id")->stringValue());

    // "The ferry 🌊 left": the split goes after the wave, which counts two UTF-16 units.
    store->blocks().setText("blk_ferry222", "The ferry \U0001F30A left at dawn.");
    // Inside the raw string the wave is written as a JSON surrogate pair, which the parser turns
    // into the same character as in the block's text.
    const JSONValue split = result("insert_illustration",
        R"({"block_id": "blk_ferry222", "brief": "Waves.", "split_after": "ferry \ud83c\udf0a", "shape": "portrait"})");
    const std::string illustrationID = *split.find("block_id")->stringValue();
    const std::string afterID = *split.find("text_after_block_id")->stringValue();
    EXPECT_EQ(*split.find("text_before_block_id"), JSONValue("blk_ferry222"));
    // The first half keeps the block's ID and ends exactly where the quote ends. The second half
    // becomes a new block, and the space at its start is dropped.
    EXPECT_EQ(block("blk_ferry222").text, "The ferry \U0001F30A");
    EXPECT_EQ(block(afterID).text, "left at dawn.");
    EXPECT_EQ(block(illustrationID).shape, PictureShape::portrait);
    const auto ids = blockIDs("sec_ferry222");
    const auto at = std::find(ids.begin(), ids.end(), "blk_ferry222") - ids.begin();
    // The illustration and the second half follow the first half directly, in that order.
    EXPECT_EQ(ids[at + 1], illustrationID);
    EXPECT_EQ(ids[at + 2], afterID);
    // Only a brief was passed, so the answer has no image key at all.
    EXPECT_EQ(split.find("image"), nullptr);
}

TEST_F(PictureTools, ASplitAtAnEndOfTheTextSaysWhereTheIllustrationWent)
{
    // The quote covers the whole text, so a split would leave an empty block behind. None is made:
    // the answer has a note in place of text_after_block_id.
    const JSONValue atEnd = result("insert_illustration",
        R"({"block_id": "blk_ferry222", "brief": "Dawn.", "split_after": "The ferry left at dawn."})");
    EXPECT_EQ(*atEnd.find("note"),
        JSONValue("split_after was the end of the block's text, so the illustration went after the block."));
    EXPECT_EQ(atEnd.find("text_after_block_id"), nullptr);
}

TEST_F(PictureTools, InsertIllustrationRefusesBeforeChangingAnything)
{
    // Pictures are off from the start, so every row could be refused for that. The other rows
    // expect their own sentence instead, which shows that wrong arguments, an ambiguous quote and
    // an unknown section are reported first. Only the last row, with nothing else wrong, reaches
    // the pictures setting.
    editProject(*store, "prj_ferry222", std::nullopt, [](Project& p) { p.artDirection.pictures = false; });
    const std::pair<std::string, std::string> cases[] = {
        {R"({"brief": "x"})",
            "Pass exactly one of section_id (to add at the end) or block_id (to place it by a block)."},
        {R"({"brief": "x", "section_id": "sec_ferry222", "block_id": "blk_ferry222"})",
            "Pass exactly one of section_id (to add at the end) or block_id (to place it by a block)."},
        {R"({"section_id": "sec_ferry222", "path": "/a", "data": "b"})",
            "Pass path or data for the picture, not both."},
        {R"({"section_id": "sec_ferry222", "brief": " \n"})",
            "Pass a brief: what the picture shows. It may be left out only when a picture is given."},
        {R"({"section_id": "sec_ferry222", "brief": "x", "position": "before"})",
            "position and split_after go with block_id, not section_id."},
        {R"({"block_id": "blk_ferry333", "brief": "x", "position": "after", "split_after": "a"})",
            "Pass position or split_after, not both."},
        {R"({"block_id": "blk_ferry333", "brief": "x", "split_after": "aa"})",
            "The split_after text appears more than once in block blk_ferry333. Quote more of it, up to "
            "where "
            "the picture goes."},
        {R"({"section_id": "sec_gone2222", "brief": "x"})",
            "No section with ID sec_gone2222. Call get_project for the outline or get_section for block "
            "IDs."},
        {R"({"section_id": "sec_ferry222", "brief": "x"})",
            "The author turned pictures off for The Night Ferry (Overview \u203A Art direction), so it takes "
            "no "
            "illustration blocks or pictures. If the author asked for a picture, call update_project with "
            "pictures: true first."},
    };
    const auto before = blockIDs("sec_ferry222");
    for (const auto& [arguments, expected] : cases)
        EXPECT_EQ(failure("insert_illustration", arguments), expected) << arguments;
    // Read after all the refusals together: none of them may have added, split or moved a block.
    EXPECT_EQ(blockIDs("sec_ferry222"), before);
}

TEST_F(PictureTools, APictureGivenWithTheBriefIsStoredAndDescribed)
{
    // The brief may be left out here because a picture is given; the block then has an empty text.
    const JSONValue made = result("insert_illustration",
        R"({"section_id": "sec_ferry222", "path": ")" + pictures.path("wide.jpg").string() + R"("})");
    const std::string id = *made.find("block_id")->stringValue();
    EXPECT_EQ(block(id).text, "");
    // This refers into made, which has to live as long as the reference is used.
    const JSONValue& image = *made.find("image");
    EXPECT_EQ(*image.find("width"), JSONValue(3000));
    EXPECT_EQ(*image.find("height"), JSONValue(2000));
    // The size reported for the stored picture is the size of the source file.
    EXPECT_EQ(*image.find("bytes"),
        JSONValue(static_cast<std::int64_t>(std::filesystem::file_size(pictures.path("wide.jpg")))));
    const std::string path = *image.find("path")->stringValue();
    // The path in the answer is that of the library's own file, in the project's folder under
    // Assets, and not the path that was passed in.
    EXPECT_TRUE(path.starts_with(library.path().string() + "/Assets/prj_ferry222/")) << path;
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(PictureTools, GetSectionDescribesPicturesFromTheirHeadersAlone)
{
    const JSONValue made = result("insert_illustration",
        R"({"section_id": "sec_ferry222", "brief": "Wide.", "data": ")" + data("wide.jpg") + R"("})");
    const std::string id = *made.find("block_id")->stringValue();
    const std::string path = *made.find("image")->find("path")->stringValue();
    // Pixels cut off: the header still tells the size, and nothing else of the file is read.
    std::filesystem::resize_file(path, 2000);
    const JSONValue section = result("get_section", R"({"section_id": "sec_ferry222"})");
    const JSONValue& described = *section.find("blocks")->arrayValue()->back().find("image");
    // The two values of 2000 have different sources. bytes is the length of the cut file as it is
    // now, while height comes from the header and still tells of the original picture.
    EXPECT_EQ(
        described.compactText(), R"({"bytes":2000,"height":2000,"path":")" + path + R"(","width":3000})");
    EXPECT_EQ(*section.find("blocks")->arrayValue()->back().find("id"), JSONValue(id));
    // What is no picture at all keeps only its path; the preview needs whole pixels.
    vellory::testing::writeFile(path, "not a picture");
    // Asked of the kit directly. The file exists but cannot be understood as a picture, so size
    // and bytes are left out and no error is raised.
    EXPECT_EQ(registry->kit().pictureInfo(block(id), "prj_ferry222")->compactText(),
        R"({"path":")" + path + R"("})");
    // get_image needs the pixels themselves, so here the same file is an error.
    EXPECT_EQ(failure("get_image", R"({"block_id": ")" + id + R"("})"),
        "The picture's file is missing or cannot be read.");
}

TEST_F(PictureTools, SetBlockImageSetsReplacesRemovesAndShapes)
{
    // An illustration with a brief and no picture yet, which all the calls below work on in turn.
    const std::string id
        = *result("insert_illustration", R"({"section_id": "sec_ferry222", "brief": "Gull."})")
               .find("block_id")
               ->stringValue();
    // Left open after the block ID: each call adds its own arguments and the closing brace.
    const std::string args = R"({"block_id": ")" + id + R"(", )";

    const JSONValue set = result("set_block_image", args + R"("data": ")" + data("clear.png") + R"("})");
    EXPECT_EQ(*set.find("image")->find("width"), JSONValue(300));
    // The first picture is still in place, so a second one needs replace: true. Without it the
    // refusal comes and nothing is overwritten.
    EXPECT_EQ(failure("set_block_image", args + R"("data": ")" + data("wide.jpg") + R"("})"),
        "Block " + id
            + " already has a picture. Pass replace: true only if the author asked to replace it; call "
              "get_image to see it.");
    const JSONValue replaced = result("set_block_image",
        args + R"("replace": true, "path": ")" + pictures.path("wide.jpg").string() + R"("})");
    EXPECT_EQ(*replaced.find("image")->find("width"), JSONValue(3000));
    // Putting a picture in place of another has its own undo name.
    EXPECT_EQ(undo->undoActionName(), "Replace Picture");

    // The data decodes to "hello", which is no picture. The sentence is about the combination, so
    // that is checked before the bytes are looked at.
    EXPECT_EQ(failure("set_block_image", args + R"("remove": true, "data": "aGVsbG8="})"),
        "Pass remove alone, or path or data to set a picture, not both.");
    EXPECT_EQ(failure("set_block_image", args + R"("data": "aGVsbG8=", "path": "/x"})"),
        "Pass exactly one of path (an image file on this computer) or data (base64).");
    // replace only gives permission; on its own it names no picture to set.
    EXPECT_EQ(failure("set_block_image", args + R"("replace": true})"),
        "Pass exactly one of path (an image file on this computer) or data (base64).");

    // Shape alone; "project" clears the picture's own shape and answers with the project's.
    EXPECT_EQ(result("set_block_image", args + R"("shape": "portrait"})").compactText(),
        R"({"block_id":")" + id + R"(","shape":"portrait"})");
    EXPECT_EQ(block(id).shape, PictureShape::portrait);
    EXPECT_EQ(result("set_block_image", args + R"("shape": "project"})").compactText(),
        R"({"block_id":")" + id + R"(","shape":"landscape"})");
    // The block stores no shape, and the "landscape" in the answer is the project's.
    EXPECT_EQ(block(id).shape, std::nullopt);

    // A shape with remove: both happen, the answer is the removal's.
    EXPECT_EQ(result("set_block_image", args + R"("shape": "square", "remove": true})").compactText(),
        R"({"block_id":")" + id + R"(","removed":true})");
    EXPECT_EQ(block(id).shape, PictureShape::square);
    EXPECT_EQ(block(id).image, std::nullopt);
    // The picture went with the call before, so there is nothing left to remove. The square shape
    // it set does not count as a picture.
    EXPECT_EQ(failure("set_block_image", args + R"("remove": true})"),
        "Block " + id + " has no picture to remove.");
    // The shape change stays although the rest is refused.
    EXPECT_EQ(failure("set_block_image", args + R"("shape": "portrait", "remove": true, "path": "/x"})"),
        "Pass remove alone, or path or data to set a picture, not both.");
    EXPECT_EQ(block(id).shape, PictureShape::portrait);

    // A paragraph is refused for its kind, even though it also has no picture to remove.
    EXPECT_EQ(failure("set_block_image", R"({"block_id": "blk_ferry222", "remove": true})"),
        "Block blk_ferry222 is a paragraph, and only illustration blocks hold a picture. Add one with "
        "insert_illustration (a brief, and this picture's path or data).");
    // This is valid base64, and the block is empty again, so neither decoding nor a missing
    // replace stops the call. It gets as far as the check of the image format.
    EXPECT_EQ(failure("set_block_image", args + R"("data": "aGVsbG8="})"),
        "That is not a picture the library can store (PNG, JPEG, GIF, HEIC, WebP or TIFF).");
}

TEST_F(PictureTools, GetImageShowsAScaledPreviewWithTheOriginalSize)
{
    // Adds a new illustration with the named picture and returns its block ID, so each preview has
    // a block of its own.
    const auto insert = [&](const std::string& name) {
        return *result("insert_illustration",
            R"({"section_id": "sec_ferry222", "brief": "B.", "data": ")" + data(name) + R"("})")
                    .find("block_id")
                    ->stringValue();
    };
    const std::string wide = insert("wide.jpg");
    const ToolResult shown = call("get_image", R"({"block_id": ")" + wide + R"("})");
    // This refers into shown, which must stay alive for the checks below.
    const auto& image = *shown.imageValue();
    EXPECT_EQ(image.mimeType, "image/jpeg");
    // width and height are those of the original; the shown_ values below are those of the
    // preview.
    EXPECT_EQ(*image.info.find("width"), JSONValue(3000));
    EXPECT_EQ(*image.info.find("height"), JSONValue(2000));
    EXPECT_EQ(*image.info.find("shown_width"), JSONValue(1568));
    // The proportions are kept: 2000 * 1568 / 3000 is 1045.3, told as 1045.
    EXPECT_EQ(*image.info.find("shown_height"), JSONValue(1045));
    EXPECT_EQ(*image.info.find("brief"), JSONValue("B."));
    EXPECT_EQ(*image.info.find("section_id"), JSONValue("sec_ferry222"));
    // Inspects the preview's own bytes, so the width in the description is not simply believed.
    const auto previewInfo = ImageSupport::inspect(image.data);
    ASSERT_TRUE(previewInfo);
    EXPECT_EQ(previewInfo->width, 1568);
    // As the client receives it: the description, then the picture.
    const JSONValue::Array content = shown.content();
    ASSERT_EQ(content.size(), 2u);
    EXPECT_EQ(*content[1].find("type"), JSONValue("image"));
    EXPECT_EQ(*content[1].find("mimeType"), JSONValue("image/jpeg"));
    // The log names both the section and the block, although the call passed only the block.
    EXPECT_EQ(lastEntry().objectIDs, (std::vector<std::string> {"sec_ferry222", wide}));

    const ToolResult clear = call("get_image", R"({"block_id": ")" + insert("clear.png") + R"("})");
    EXPECT_EQ(clear.imageValue()->mimeType, "image/png");
    // At 300 by 200 the picture needs no scaling, so the preview has no size of its own to tell.
    EXPECT_EQ(clear.imageValue()->info.find("shown_width"), nullptr);

    // The first rows fail on the arguments or on what the block or entry holds. The last two get
    // further: a picture is recorded for them, but its file cannot be opened.
    const std::pair<std::string, std::string> refusals[] = {
        {R"({})", "Pass exactly one of block_id or entry_id."},
        {R"({"block_id": "blk_ferry222", "entry_id": "ent_keeper22"})",
            "Pass exactly one of block_id or entry_id."},
        {R"({"block_id": "blk_ferry222"})",
            "Block blk_ferry222 is a paragraph; only illustration blocks hold a picture."},
        {R"({"block_id": "blk_page2aaa"})",
            "Block blk_page2aaa has no picture yet, only a brief. set_block_image adds one."},
        {R"({"entry_id": "ent_lamp2222"})", "Entry ent_lamp2222 (Untitled item) has no images."},
        {R"({"entry_id": "ent_keeper22", "image_id": "img_gone2222"})",
            "Entry ent_keeper22 has no image img_gone2222. Its images: img_kpr22aaa."},
        // The sample names picture files that are not in this library.
        {R"({"block_id": "blk_illu2aaa"})", "The picture's file is missing or cannot be read."},
        {R"({"entry_id": "ent_keeper22"})", "The picture's file is missing or cannot be read."},
    };
    for (const auto& [arguments, expected] : refusals)
        EXPECT_EQ(failure("get_image", arguments), expected) << arguments;
}

TEST(PictureToolsInMemory, ALibraryInMemoryHasNoPictureFiles)
{
    ManualMainQueue queue;
    // Built without a ProjectStorage, so the library lives in memory and has no folder for
    // pictures.
    LibraryStore store(queue, std::vector<Project> {lighthouseProject()});
    const ToolRegistry registry(store);
    // In a library with a folder, an unreadable picture still gives its path. Here there is no
    // path to give, so the whole description is missing.
    EXPECT_EQ(registry.kit().pictureInfo(*findBlock(store.projects()[0], "blk_illu2aaa"), "prj_sampe2ab"),
        std::nullopt);
    // There is no fixture here, so outcome is called on the registry itself. It returns a refusal
    // as text and does not throw.
    EXPECT_EQ(
        registry.outcome("get_image", JSONValue::parse(R"({"block_id": "blk_illu2aaa"})"), "Claude").text,
        "The picture's file is missing or cannot be read.");
    // The data is not a picture either, yet the sentence is about the folder, so the missing
    // folder is noticed before the image format is checked.
    EXPECT_EQ(registry
                  .outcome("insert_illustration",
                      JSONValue::parse(R"({"section_id": "sec_chap2aaa", "data": "aGVsbG8="})"), "Claude")
                  .text,
        "Pictures need a library folder; this library is in memory.");
}

} // namespace
} // namespace toolstest
