/*
 * Exercises storing, replacing, removing and shaping pictures on the fixture's one illustration
 * block, and then turning a stored name back into a path or bytes. The block holds only a file
 * name, while the bytes lie in a folder for each project under Assets. Undo therefore moves names,
 * not files, and files that are no longer shown must stay on disk. The last two tests check the
 * way back, where a name is accepted by its form before it becomes part of a path.
 */
#include "model/tree/ProjectTree.h"
#include "store/OperationsFixture.h"
#include "store/PictureOperations.h"

#include <gtest/gtest.h>

using namespace storetest;
namespace fs = std::filesystem;

namespace {

class PictureOperationsTest : public OperationsTest {
protected:
    // Returns a copy, which a test may alter without touching the store. The identifier must exist
    // in the first project, as the result is dereferenced unchecked.
    Block blockNamed(std::string_view id) const { return *findBlock(project(), id); }
    fs::path assets() const { return folder.path() / "Assets" / "prj_aaaaaaaa"; }
};

TEST_F(PictureOperationsTest, refusalsNameWhatIsWrongAndWriteNothing)
{
    const auto text = bytesOf("just some words, not a picture");
    // Two kinds of wrong identifier give different messages: an unknown one is named alone, while
    // one that exists but belongs to a project is reported as a missing block.
    expectRefusals({
        {"picture for a block no project holds",
            [](LibraryStore& s) { s.pictures().set("blk_missing", onePixelPNG); }, "Not found: blk_missing"},
        {"picture by a project ID", [](LibraryStore& s) { s.pictures().set("prj_aaaaaaaa", onePixelPNG); },
            "Not found: block prj_aaaaaaaa"},
        {"picture for a paragraph", [](LibraryStore& s) { s.pictures().set("blk_hello", onePixelPNG); },
            "Only illustration blocks hold a picture; this block is a paragraph."},
        {"picture for a scene break", [](LibraryStore& s) { s.pictures().set("blk_break", onePixelPNG); },
            "Only illustration blocks hold a picture; this block is a scene_break."},
        {"bytes of a text file", [text](LibraryStore& s) { s.pictures().set("blk_brief", text); },
            "That is not a picture the library can store (PNG, JPEG, GIF, HEIC, WebP or TIFF)."},
        {"remove from a block no project holds", [](LibraryStore& s) { s.pictures().remove("blk_missing"); },
            "Not found: blk_missing"},
        {"remove by a project ID", [](LibraryStore& s) { s.pictures().remove("prj_aaaaaaaa"); },
            "Not found: block prj_aaaaaaaa"},
        {"shape for a block no project holds",
            [](LibraryStore& s) { s.pictures().setShape("blk_missing", PictureShape::square); },
            "Not found: blk_missing"},
        {"shape by a project ID",
            [](LibraryStore& s) { s.pictures().setShape("prj_aaaaaaaa", PictureShape::square); },
            "Not found: block prj_aaaaaaaa"},
        {"shape for a scene break",
            [](LibraryStore& s) { s.pictures().setShape("blk_break", PictureShape::square); },
            "Only illustration blocks have a picture shape; this block is a scene_break."},
    });
    // Checked once after all rows: none of the refusals got as far as creating the folder.
    EXPECT_FALSE(fs::exists(folder.path() / "Assets"));

    LibraryStore memory(queue, std::vector<Project> {operationsProject()});
    // The second pair fixes the order of the checks: a missing block is reported as such even
    // where no picture could be stored at all.
    for (const auto& [blockID, message] : std::vector<std::pair<std::string, std::string>> {
             {"blk_brief", "Pictures need a library folder; this library is in memory."},
             {"blk_missing", "Not found: blk_missing"}}) {
        try {
            memory.pictures().set(blockID, onePixelPNG);
            ADD_FAILURE() << "a picture was stored in memory";
        } catch (const StoreError& error) {
            EXPECT_EQ(error.message(), message);
        }
    }
}

TEST_F(PictureOperationsTest, addingAndReplacingKeepEveryAssetFile)
{
    std::string first;
    // Each picture is set in a task of its own, so that the undo below takes back the replacement
    // alone.
    step([&](LibraryStore& s) { first = s.pictures().set("blk_brief", onePixelPNG); });
    EXPECT_EQ(undo->undoActionName(), "Add Picture");
    EXPECT_TRUE(first.ends_with(".png"));
    EXPECT_EQ(blockNamed("blk_brief").image, first);

    std::string second;
    step([&](LibraryStore& s) { second = s.pictures().set("blk_brief", onePixelGIF); });
    EXPECT_EQ(undo->undoActionName(), "Replace Picture");
    undo->undo();
    EXPECT_EQ(blockNamed("blk_brief").image, first);
    // Undo needs the first file and redo would need the second, so neither may be deleted when the
    // block changes.
    EXPECT_TRUE(fs::exists(assets() / first));
    EXPECT_TRUE(fs::exists(assets() / second));

    // Saving and clearing the history give the clean start that the check for an untouched store
    // relies on.
    store->flushDirty();
    undo->removeAllActions();
    const auto before = store->projects();
    // The same bytes give the same file name again, and since the block already holds it, nothing
    // is marked unsaved or registered for undo.
    step([&](LibraryStore& s) { EXPECT_EQ(s.pictures().set("blk_brief", onePixelPNG), first); });
    expectUntouched(before);
}

TEST_F(PictureOperationsTest, removingKeepsTheShapeAndShapesChangeOnlyWhenDifferent)
{
    store->pictures().set("blk_brief", onePixelPNG);
    store->pictures().setShape("blk_brief", PictureShape::portrait);
    step([](LibraryStore& s) { s.pictures().remove("blk_brief"); });
    EXPECT_EQ(undo->undoActionName(), "Remove Picture");
    EXPECT_EQ(blockNamed("blk_brief").image, std::nullopt);
    // The shape belongs to the block and not to the picture, so it outlives the removal.
    EXPECT_EQ(blockNamed("blk_brief").shape, PictureShape::portrait);

    store->flushDirty();
    undo->removeAllActions();
    const auto before = store->projects();
    // Neither call has anything to change: the picture is already gone and the shape is already
    // portrait.
    step([](LibraryStore& s) {
        s.pictures().remove("blk_brief");
        s.pictures().setShape("blk_brief", PictureShape::portrait);
    });
    expectUntouched(before);

    // Clearing the shape is a real change from portrait to none, so it gets an undo step.
    step([](LibraryStore& s) { s.pictures().setShape("blk_brief", std::nullopt); });
    EXPECT_EQ(undo->undoActionName(), "Change Picture Shape");
    EXPECT_EQ(blockNamed("blk_brief").shape, std::nullopt);
}

// Picture names come from project files and clients: only a name of ours becomes a path.
TEST_F(PictureOperationsTest, onlyAssetNamesOfOursResolve)
{
    const auto file = store->pictures().set("blk_brief", onePixelPNG);
    auto brief = blockNamed("blk_brief");
    EXPECT_EQ(store->resolvePictureURL(brief, "prj_aaaaaaaa"), assets() / file);

    // A name of the right form resolves even though no such file was written: the form decides,
    // not the disk.
    auto missing = brief;
    missing.image = std::string(32, 'a') + ".png";
    EXPECT_EQ(store->resolvePictureURL(missing, "prj_aaaaaaaa"), assets() / missing.image.value());

    // Covers climbing and absolute paths, a plain name, capitals where the accepted name has small
    // letters, an extension that is no picture, an empty name, and a real name with a path step
    // added.
    for (const auto& foreign : std::vector<std::string> {"../../../etc/passwd", "/etc/passwd", "picture.png",
             std::string(32, 'A') + ".png", std::string(32, 'a') + ".exe", "", file + "/.."}) {
        SCOPED_TRACE(foreign);
        auto named = brief;
        named.image = foreign;
        EXPECT_EQ(store->resolvePictureURL(named, "prj_aaaaaaaa"), std::nullopt);
    }
    // The project identifier becomes a folder in the path, so it is checked as well as the name.
    EXPECT_EQ(store->resolvePictureURL(brief, "../prj_aaaaaaaa"), std::nullopt);

    // A valid name is not enough: on a paragraph it gives no path.
    auto paragraph = blockNamed("blk_hello");
    paragraph.image = file;
    EXPECT_EQ(store->resolvePictureURL(paragraph, "prj_aaaaaaaa"), std::nullopt);
    brief.image.reset();
    EXPECT_EQ(store->resolvePictureURL(brief, "prj_aaaaaaaa"), std::nullopt);

    LibraryStore memory(queue, std::vector<Project> {operationsProject()});
    // The block passed here does hold a stored name, so the missing path comes from the library
    // having no folder.
    EXPECT_EQ(memory.resolvePictureURL(blockNamed("blk_brief"), "prj_aaaaaaaa"), std::nullopt);
    EXPECT_EQ(memory.makeImageLoader("prj_aaaaaaaa").has_value(), false);
}

TEST_F(PictureOperationsTest, theLoaderReadsOnlyTheProjectsOwnAssets)
{
    const auto file = store->pictures().set("blk_brief", onePixelPNG);
    // The file really exists exactly two levels above the project's assets, where the climbing
    // name below would lead. An empty answer therefore means the name was refused, not that
    // nothing was there.
    writeFile(folder.path() / "secret.txt", "secret");
    const auto loader = store->makeImageLoader("prj_aaaaaaaa");
    ASSERT_TRUE(loader);
    EXPECT_EQ((*loader)(file), onePixelPNG);
    // A well-formed name without a file gives an empty result instead of an exception.
    EXPECT_EQ((*loader)(std::string(32, 'b') + ".png"), std::nullopt);
    EXPECT_EQ((*loader)("../../secret.txt"), std::nullopt);
    // The same name asked of the other project finds nothing, because each loader looks in its own
    // project's folder.
    EXPECT_EQ((*store->makeImageLoader("prj_bbbbbbbb"))(file), std::nullopt);
}

} // namespace
