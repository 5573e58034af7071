/*
 * Runs the tools that edit sections and blocks against sample projects, and checks the answers,
 * the stored tree and the name of the undo step. Long sequences go through expectAnswers, where
 * each call works on the project as the calls before it left it, so reordering them changes the
 * golden answers. Shorter tests look at what an answer cannot show: what a refusal leaves behind,
 * that undo restores the sections, that a backup exists, and how often the store is searched. Most
 * of them use the store that the fixture sets up; the backup test builds its own on a folder.
 */
#include "ToolsTestSupport.h"
#include "model/tree/ProjectTree.h"
#include "store/SectionOperations.h"
#include "support/ProjectEdits.h"
#include "support/TemporaryFolder.h"

namespace toolstest {
namespace {

using Object = JSONValue::Object;

// Adds lookups that read the store directly, so a test can check the stored tree and not just the
// tool's answer.
class EditingTools : public ToolsTest {
protected:
    // Returns a copy, which later edits do not change. The lookups are dereferenced unchecked, so
    // the ID must belong to a section in the store.
    Section sectionNamed(const std::string& id) const
    {
        return *findSectionInTree(store->findProject(store->findOwningProjectID(id))->sections, id);
    }

    // The IDs of the section's children, in order.
    std::vector<std::string> childIDs(const std::string& id) const
    {
        std::vector<std::string> ids;
        for (const Section& child : sectionNamed(id).children)
            ids.push_back(child.id);
        return ids;
    }
};

TEST_F(EditingTools, SectionsAreCreatedMovedAndDeletedAsGoldenAnswers)
{
    // Calls that name neither a project nor a section, such as the first one, go to the focused
    // project, so the focus has to be set before the sequence starts.
    session->setFocusedProjectID("prj_sampe2ab");
    // The store carries over from call to call. Accepted moves and refused ones are mixed on
    // purpose: the closing get_project records the tree that all of them left, so a refused call
    // that changed something would show there. The chapter is deleted late because earlier calls
    // still place sections by the scene sec_scen2aaa.
    expectAnswers("editing/sections.json",
        {
            // At the top level of the open project, at the end, of the kind the place suggests, as a draft.
            {"create_section", R"({"title": "Epilogue"})"},
            // After the last child of a chapter: under the same chapter.
            {"create_section",
                R"({"after_section_id": "sec_scen2aaa", "content": "# Dusk\n\nThe lamp *hums*.\n\n***"})"},
            {"create_section",
                R"({"parent_id": "sec_part2aaa", "index": 0, "kind": "chapter", "status": "idea",)"
                R"( "synopsis": "Before.", "blocks": [{"kind": "note", "text": "Check dates."}]})"},
            {"create_section", R"({"after_section_id": "sec_scen2aaa", "index": 1})"},
            {"create_section", R"({"content": "a", "blocks": []})"},
            {"create_section", R"({"project_id": "prj_ferry222", "parent_id": "sec_part2aaa"})"},
            {"create_section", R"({"project_id": "prj_ferry222", "after_section_id": "sec_part2aaa"})"},
            {"move_section", R"({"section_id": "sec_stor2aaa", "after_section_id": "sec_stor2aaa"})"},
            {"move_section", R"({"section_id": "sec_stor2aaa", "parent_id": "sec_part2aaa", "index": 1})"},
            {"move_section", R"({"section_id": "sec_stor2aaa", "after_section_id": "sec_arti2aaa"})"},
            {"move_section", R"({"section_id": "sec_part2aaa", "parent_id": "sec_scen2aaa"})"},
            {"move_section", R"({"section_id": "sec_stor2aaa", "after_section_id": "sec_ferry222"})"},
            {"move_section", R"({"section_id": "sec_stor2aaa", "parent_id": "sec_ferry222"})"},
            {"move_section",
                R"({"section_id": "sec_stor2aaa", "after_section_id": "sec_arti2aaa", "index": 0})"},
            {"delete_section", R"({"section_id": "sec_chap2aaa"})"},
            {"delete_section", R"({"section_id": "blk_head2aaa"})"},
            {"get_project", R"({"project_id": "prj_sampe2ab"})"},
        });
}

TEST_F(EditingTools, UpdateSectionAppliesEachAspectInTurn)
{
    // The first call passes explicit nulls, not missing keys. Several later calls build on a
    // layout set just before them, so the three kinds of layout argument (a named layout,
    // "default", and an option alone) are each tried on a section with a known state.
    expectAnswers("editing/update_section.json",
        {
            {"update_section", R"({"section_id": "sec_chap2aaa", "title": null, "notes": null})"},
            {"update_section",
                R"({"section_id": "sec_chap2aaa", "show_title": false, "notes": "Tighten.", "title": "One",)"
                R"( "word_target": 0, "status": "revised"})"},
            // A chapter flows, so the layout option is refused after the other aspects changed.
            {"update_section",
                R"({"section_id": "sec_chap2aaa", "text_position": "top", "synopsis": "Dawn."})"},
            // Refused at the word target, after the title changed.
            {"update_section", R"({"section_id": "sec_chap2aaa", "title": "Uno", "word_target": -5})"},
            {"update_section", R"({"section_id": "sec_sprd2aaa", "layout": "text_left_picture_right"})"},
            {"update_section",
                R"({"section_id": "sec_sprd2aaa", "layout": "default", "picture_crop": "fit"})"},
            {"update_section", R"({"section_id": "sec_sprd2aaa", "layout": "default"})"},
            // The spread kind's default (a two-page layout) is kept; only the text moves.
            {"update_section", R"({"section_id": "sec_sprd2aaa", "text_position": "bottom"})"},
            {"update_section", R"({"section_id": "sec_stor2aaa", "picture_fit": "margins"})"},
            {"update_section", R"({"section_id": "sec_stor2aaa", "word_target": 900, "layout": "flow"})"},
            {"get_project", R"({"project_id": "prj_sampe2ab"})"},
        });
    // The title was "One" after the second call. "Uno" came with the word target of -5, so this
    // shows that a refusal does not take back the aspects applied before it.
    EXPECT_EQ(sectionNamed("sec_chap2aaa").title, "Uno");
}

TEST_F(EditingTools, ATwoPageLayoutStartsFromTheStandardOptions)
{
    // The layout is set through the store with a value for each option, so that any option carried
    // over into the new layout would show in the comparison below.
    store->sections().setLayout("sec_page2aaa",
        SectionLayout {LayoutKind::pictureLeftTextRight, PictureFit::margins, PictureCrop::fit,
            TextPosition::top, LayoutTextAlignment::left});
    call("update_section", R"({"section_id": "sec_page2aaa", "layout": "text_left_picture_right"})");
    // Only the kind is given on the expected side; the picture fit, crop, text position and
    // alignment must have fallen back to their defaults.
    EXPECT_EQ(sectionNamed("sec_page2aaa").layout, (SectionLayout {LayoutKind::textLeftPictureRight}));
    EXPECT_EQ(undo->undoActionName(), "Change Layout");
}

TEST_F(EditingTools, BlocksAreAppendedUpdatedAndDeletedAsGoldenAnswers)
{
    // Blocks arrive in two forms, as Markdown in "content" or as a list in "blocks", and both are
    // tried, as are content of line breaks alone and a call with neither. Some items carry text on
    // a scene_break or leave out the kind. The two get_section calls at the end record what was
    // really stored.
    expectAnswers("editing/blocks.json",
        {
            {"append_blocks", R"({"section_id": "sec_scen2aaa", "content": "First.\n\n> Quoted."})"},
            {"append_blocks",
                R"({"section_id": "sec_chap2aaa", "after_block_id": "blk_head2aaa",)"
                R"( "blocks": [{"kind": "scene_break", "text": "x"}, {"text": "After the heading."}]})"},
            {"append_blocks",
                R"({"section_id": "sec_part2aaa", "after_block_id": "blk_scen2aaa", "content": "x"})"},
            {"append_blocks", R"({"section_id": "sec_scen2aaa", "content": "\n\n"})"},
            {"append_blocks", R"({"section_id": "sec_scen2aaa"})"},
            {"update_block", R"({"block_id": "blk_para2aaa"})"},
            {"update_block", R"({"block_id": "blk_para2aaa", "kind": "scene_break", "text": "x"})"},
            {"update_block", R"({"block_id": "blk_brek2aaa", "text": "x"})"},
            {"update_block",
                R"({"block_id": "blk_stand2aa", "text": "In which the lamp goes out.", "kind": "quote"})"},
            {"update_block", R"({"block_id": "blk_quot2aaa", "kind": "scene_break"})"},
            {"delete_block", R"({"block_id": "blk_note2aaa"})"},
            {"delete_block", R"({"block_id": "sec_chap2aaa"})"},
            {"get_section", R"({"section_id": "sec_chap2aaa"})"},
            {"get_section", R"({"section_id": "sec_scen2aaa"})"},
        });
}

TEST_F(EditingTools, EachEditIsUndoneUnderItsName)
{
    // One edit: the tool, its arguments as JSON text, and the name its undo step must carry.
    struct Case {
        std::string tool;
        std::string arguments;
        std::string actionName;
    };
    // The rows run in order on one project and each edit is redone before the next row, so the
    // section is deleted last: the rows above still need it. The name depends on the arguments as
    // well as the tool. One paragraph gives "New Block", two give "New Blocks", and a word target
    // alone has a name of its own.
    const Case cases[] = {
        {"create_section", R"({"project_id": "prj_ferry222", "title": "Two"})", "New Section"},
        {"update_section", R"({"section_id": "sec_ferry222", "synopsis": "S."})", "Edit Section"},
        {"update_section", R"({"section_id": "sec_ferry222", "word_target": 50})", "Set Word Target"},
        {"move_section", R"({"section_id": "sec_ferry222", "index": 5})", "Move Section"},
        {"append_blocks", R"({"section_id": "sec_ferry222", "content": "One."})", "New Block"},
        {"append_blocks", R"({"section_id": "sec_ferry222", "content": "One.\n\nTwo."})", "New Blocks"},
        {"update_block", R"({"block_id": "blk_ferry222", "kind": "quote"})", "Change Block Kind"},
        {"update_block", R"({"block_id": "blk_ferry222", "text": "Dusk."})", "Edit Block"},
        {"delete_block", R"({"block_id": "blk_ferry333"})", "Delete Block"},
        {"delete_section", R"({"section_id": "sec_ferry222"})", "Delete Section"},
    };
    for (const Case& c : cases) {
        // A copy is needed, because findProject points at the stored project, which the call is
        // about to change.
        const Project before = *store->findProject("prj_ferry222");
        call(c.tool, c.arguments);
        EXPECT_EQ(undo->undoActionName(), c.actionName) << c.tool << " " << c.arguments;
        undo->undo();
        // A single undo must bring back the whole tree, so an edit that took two steps would fail
        // here. Only the sections are compared, not the project's other fields.
        EXPECT_EQ(store->findProject("prj_ferry222")->sections, before.sections)
            << c.tool << " " << c.arguments;
        // Puts the edit back, so the next row starts from a project that has it.
        undo->redo();
    }
}

TEST_F(EditingTools, PicturesOffRefusesIllustrationsAndChangesNothing)
{
    // The switch is turned off before the copy is taken, so the comparison at the end covers the
    // tool calls alone.
    editProject(*store, 
        "prj_ferry222", std::nullopt, [](Project& project) { project.artDirection.pictures = false; });
    const Project before = *store->findProject("prj_ferry222");
    const std::string refusal
        = "The author turned pictures off for The Night Ferry (Overview \u203A Art direction), "
          "so it takes no illustration blocks or pictures. If the author asked for a picture, "
          "call update_project with pictures: true first.";
    EXPECT_EQ(
        failure("create_section",
            R"({"project_id": "prj_ferry222", "blocks": [{"kind": "illustration", "text": "A boat."}]})"),
        refusal);
    EXPECT_EQ(
        failure("append_blocks", R"({"section_id": "sec_ferry222", "blocks": [{"kind": "illustration"}]})"),
        refusal);
    EXPECT_EQ(failure("update_block", R"({"block_id": "blk_ferry222", "kind": "illustration"})"), refusal);
    // Comparing the whole project shows that create_section refused before it added a section, not
    // after adding one without its illustration.
    EXPECT_EQ(*store->findProject("prj_ferry222"), before);
    // A note block is still taken with pictures off: the refusal depends on the kind of block, not
    // on the tool.
    call("append_blocks", R"({"section_id": "sec_ferry222", "blocks": [{"kind": "note"}]})");
}

TEST_F(EditingTools, DeletingWritesABackupFirst)
{
    TemporaryFolder library;
    // The registry is built on a reference to the store, so it is dropped before the store it
    // refers to is replaced.
    registry.reset();
    // This store writes to the temporary folder, which gives the backups a place to go and the
    // test a place to look for them.
    store = std::make_unique<LibraryStore>(
        queue, ProjectStorage(library.path()), std::vector<Project> {lighthouseProject()});
    session = std::make_unique<LibrarySession>(*store);
    registry = std::make_unique<ToolRegistry>(*store, std::nullopt, session.get());
    // The Backups folder may not exist yet, and a directory_iterator on a missing folder throws,
    // so a missing folder counts as no backups. The names come in no fixed order, so callers use
    // the count, or the first name when there is just one.
    const auto backups = [&] {
        std::vector<std::string> names;
        if (std::filesystem::exists(library / "Backups")) {
            for (const auto& file : std::filesystem::directory_iterator(library / "Backups"))
                names.push_back(file.path().filename().string());
        }
        return names;
    };
    // Shows that the file found later comes from the deletion and not from setting up the store.
    ASSERT_TRUE(backups().empty());
    EXPECT_EQ(json("delete_block", R"({"block_id": "blk_para2aaa"})").compactText(),
        R"({"deleted_block_id":"blk_para2aaa","section_id":"sec_chap2aaa"})");
    // An assertion, not an expectation, because the next statement takes the first name from the
    // list.
    ASSERT_EQ(backups().size(), 1u);
    // The backup holds the project as it was before the deletion.
    const std::string backup = vellory::testing::readFile(library / "Backups" / backups()[0]);
    EXPECT_NE(backup.find("blk_para2aaa"), std::string::npos);
    call("delete_section", R"({"section_id": "sec_part2aaa"})");
    // The second deletion adds a file of its own. It must not overwrite the first backup, even
    // though the two calls follow each other closely.
    EXPECT_EQ(backups().size(), 2u);
    // Runs while the folder is still there: library is local to this test and goes at its end, but
    // the store belongs to the fixture and lives longer.
    store->flushDirty();
}

TEST_F(EditingTools, MovesCountIndexesAsTheListIsNow)
{
    // The sample's top level: part, story, article, page, spread, section.
    const JSONValue moved = json("move_section", R"({"section_id": "sec_stor2aaa", "index": 3})");
    // Index 3 is the place of the page in the list as it stands, story included. Taking the story
    // out from index 1 moves everything after it down by one, so it ends up at 2, just before the
    // page. The answer gives that final index.
    EXPECT_EQ(moved.compactText(), R"({"index":2,"parent_id":null,"section_id":"sec_stor2aaa"})");
    const JSONValue after
        = json("move_section", R"({"section_id": "sec_part2aaa", "after_section_id": "sec_sect2aaa"})");
    // The list is now part, article, story, page, spread, section. The place after the last
    // section is 6, and it becomes 5 once the part has left the front.
    EXPECT_EQ(after.compactText(), R"({"index":5,"parent_id":null,"section_id":"sec_part2aaa"})");
    EXPECT_EQ(
        json("move_section", R"({"section_id": "sec_scen2aaa", "parent_id": "sec_stor2aaa"})").compactText(),
        R"({"index":0,"parent_id":"sec_stor2aaa","section_id":"sec_scen2aaa"})");
    // Without an index the scene goes to the end of its new parent, which had no children, hence
    // index 0 and a list of one.
    EXPECT_EQ(childIDs("sec_stor2aaa"), std::vector<std::string> {"sec_scen2aaa"});
}

} // namespace
} // namespace toolstest

namespace toolstest {
namespace {

TEST_F(EditingTools, UpdateBlockFindsItsBlockOnce)
{
    // Read before and after the call, so lookups made while the fixture was set up do not count.
    const auto before = store->objectLookups();
    call("update_block", R"({"block_id": "blk_ferry333", "text": "The gulls followed."})");
    // Compared before the store is read again below, so that reading cannot add to the difference.
    EXPECT_EQ(store->objectLookups() - before, 1u) << "the log's owner, the tool's checks and the edit share one look";
    EXPECT_EQ(store->findProject("prj_ferry222")->sections[0].blocks[1].text, "The gulls followed.");
}

} // namespace
} // namespace toolstest
