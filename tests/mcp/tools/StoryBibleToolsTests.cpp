/*
 * Runs the story-bible tools against the sample project, to which the fixture adds mentions, a
 * link and a dismissal. Golden sequences record the answers for reading, editing, linking and
 * deleting, and the tests between them check what an answer cannot show: stored values, undo
 * steps, change notices and files on disk. Two tests swap the fixture's in-memory library for one
 * in a folder, and they must drop the registry before the store it refers to.
 */
#include "ToolsTestSupport.h"
#include "model/tree/ProjectTree.h"
#include "support/TemporaryFolder.h"
#include "support/ProjectEdits.h"

namespace toolstest {
namespace {

using Object = JSONValue::Object;

class StoryBibleTools : public ToolsTest {
protected:
    // Edits the store that the base fixture has already built. The edit must leave no undo step
    // behind, because a later test expects nothing to undo after a single call that changes
    // nothing.
    StoryBibleTools()
    {
        // Maren is named in seven blocks of the story; the page links and has dismissed the gull.
        editProject(*store, "prj_sampe2ab", std::nullopt, [](Project& project) {
            // The sections are picked by position, so these indexes rely on the order of the
            // sample: the second is sec_stor2aaa and the fourth is sec_page2aaa.
            Section& story = project.sections[1];
            for (int i = 1; i <= 7; ++i) {
                // The name occurs twice in each paragraph, so the seven blocks hold 14 mentions, a
                // total that differs from the number of blocks.
                Block block = Block::make(BlockKind::paragraph, "Maren rowed out. Maren sang.");
                // Replaces the generated identifier with a fixed one, as the expected answers list
                // these blocks by name.
                block.id = "blk_maren00" + std::to_string(i);
                story.blocks.push_back(block);
            }
            Section& page = project.sections[3];
            page.blocks.push_back(Block {.id = "blk_gull2bbb", .text = "Gull! cried Maren."});
            page.entryIDs = {"ent_keeper22"};
            page.dismissedEntryIDs = {"ent_gull2222"};
        });
    }

    CodexEntry entryNamed(const std::string& id) const
    {
        // Finds the project through the entry, so callers need only the entry's identifier. It
        // must exist, because neither lookup is checked. The entry is returned as a copy and does
        // not follow later edits.
        return *findEntry(*store->findProject(store->findOwningProjectID(id)), id);
    }
};

TEST_F(StoryBibleTools, ReadingAsGoldenAnswers)
{
    // Some calls below, such as list_entries and find_mentions with an empty object, name no
    // project, so one is put in focus first.
    session->setFocusedProjectID("prj_sampe2ab");
    expectAnswers("storybible/reading.json",
        {
            {"list_entries", "{}"},
            {"list_entries", R"({"kind": "theme"})"},
            {"list_entries", R"({"project_id": "prj_ferry222"})"},
            {"get_entry", R"({"entry_id": "ent_keeper22"})"},
            {"get_entry", R"({"entry_id": "ent_winter22"})"},
            {"get_entry", R"({"entry_id": "ent_lamp2222"})"},
            {"get_entry", R"({"entry_id": "ent_gull2222"})"},
            {"get_entry", R"({"entry_id": "sec_chap2aaa"})"},
            {"get_entry", R"({"entry_id": "ent_gone2222"})"},
            {"find_mentions", "{}"},
            {"find_mentions", R"({"include_linked": true})"},
            // The section wins over project_id, and only its own blocks are scanned.
            {"find_mentions",
                R"({"project_id": "prj_ferry222", "section_id": "sec_part2aaa", "include_linked": true})"},
            {"find_mentions", R"({"section_id": "sec_page2aaa", "include_linked": true})"},
            {"find_mentions", R"({"entry_id": "ent_keeper22", "project_id": "prj_ferry222"})"},
            {"find_mentions", R"({"section_id": "sec_ferry222", "entry_id": "ent_keeper22"})"},
        });
}

TEST_F(StoryBibleTools, SuggestedAttributesMatchKeysInAnyCase)
{
    // The keys are sent in lower and upper case to match Age and Look. LOOK has an empty value and
    // still counts as present, which leaves Role, Wants and Voice of the five keys suggested for a
    // character.
    call("update_entry",
        R"({"entry_id": "ent_keeper22", "attributes": [{"key": "age", "value": "61"}, {"key": "LOOK", "value": ""}]})");
    EXPECT_EQ(json("get_entry", R"({"entry_id": "ent_keeper22"})")
                  .find("unfilled_suggested_attributes")
                  ->compactText(),
        R"(["Role","Wants","Voice"])");
    // A note has no suggested keys.
    EXPECT_EQ(
        json("get_entry", R"({"entry_id": "ent_gull2222"})").find("unfilled_suggested_attributes"), nullptr);
}

TEST_F(StoryBibleTools, ImagePathsComeOnlyFromAssetNamesInALibraryFolder)
{
    // In memory there is no file to point at.
    EXPECT_EQ(json("get_entry", R"({"entry_id": "ent_keeper22"})").find("images")->compactText(),
        R"([{"caption":"Maren in oilskins","id":"img_kpr22aaa"}])");

    TemporaryFolder library;
    Project project = lighthouseProject();
    auto& images = project.entries[0].images;
    // One image has the plain name of an asset and the other a path that climbs out of the folder.
    // They are added behind the sample's own image, which gives them indexes 1 and 2.
    images.push_back(
        EntryImage {.id = "img_good2aaa", .file = "0123456789abcdef0123456789abcdef.png", .caption = "Ok"});
    images.push_back(EntryImage {.id = "img_evil2aaa", .file = "../../../etc/passwd", .caption = "No"});
    // The registry works on the store, so it has to go before the store is replaced. A new one is
    // made once the new store is in place.
    registry.reset();
    store = std::make_unique<LibraryStore>(
        queue, ProjectStorage(library.path()), std::vector<Project> {project});
    registry = std::make_unique<ToolRegistry>(*store);
    const JSONValue shown = *json("get_entry", R"({"entry_id": "ent_keeper22"})").find("images");
    ASSERT_EQ(shown.arrayValue()->size(), 3u);
    // The path is put together from the library folder, the project's identifier and the file
    // name. The test writes no such picture, so the answer does not depend on the file being
    // there.
    EXPECT_EQ(*(*shown.arrayValue())[1].find("path"),
        JSONValue((library / "Assets" / "prj_sampe2ab" / "0123456789abcdef0123456789abcdef.png").string()));
    // The image stays in the list, but a name that is not an asset name gets no path.
    EXPECT_EQ((*shown.arrayValue())[2].find("path"), nullptr);
}

TEST_F(StoryBibleTools, MentionsListAtMostFiveBlocks)
{
    const JSONValue found
        = json("find_mentions", R"({"section_id": "sec_stor2aaa", "entry_id": "ent_keeper22"})");
    ASSERT_EQ(found.find("mentions")->arrayValue()->size(), 1u);
    const JSONValue& mention = (*found.find("mentions")->arrayValue())[0];
    // The count covers all seven blocks with two mentions each, 14 in total. Only the list of
    // blocks is cut to the first five.
    EXPECT_EQ(*mention.find("count"), JSONValue(std::int64_t {14}));
    EXPECT_EQ(mention.find("block_ids")->compactText(),
        R"(["blk_maren001","blk_maren002","blk_maren003","blk_maren004","blk_maren005"])");
    EXPECT_EQ(mention.find("linked"), nullptr);
}

TEST_F(StoryBibleTools, EditingAsGoldenAnswers)
{
    // The create_entry calls name no project, so they need one in focus.
    session->setFocusedProjectID("prj_sampe2ab");
    // The rows share one store. Refused calls stand between accepted ones, and the two get_entry
    // calls at the end show what the accepted updates left behind.
    expectAnswers("storybible/editing.json",
        {
            {"create_entry",
                R"({"kind": "character", "name": "  Mara  ", "aliases": ["Mara", " Mara ", "", "the pilot"],)"
                R"( "summary": " Flies. ", "attributes": [{"key": " Age ", "value": "40"}], "body": "Long.",)"
                R"( "section_ids": ["sec_stor2aaa", "sec_stor2aaa"]})"},
            {"create_entry",
                R"({"kind": "plotline", "name": "Spring", "beats": [{"text": "Thaw.", "id": "bt_storm2aa"},)"
                R"( {"text": "Birds.", "section_id": "sec_chap2aaa"}]})"},
            {"create_entry", R"({"kind": "plotline", "name": "Summer", "beats": [{"id": "bt_x"}]})"},
            {"create_entry", R"({"kind": "item", "name": "   "})"},
            {"create_entry",
                R"({"kind": "item", "name": "Oar", "section_ids": ["sec_chap2aaa", "sec_ferry222"]})"},
            {"create_entry",
                R"({"kind": "item", "name": "Oar", "beats": [{"text": "x", "section_id": "sec_ferry222"}]})"},
            {"update_entry", R"({"entry_id": "ent_keeper22"})"},
            {"update_entry", R"({"entry_id": "ent_keeper22", "summary": null})"},
            {"update_entry",
                R"({"entry_id": "ent_keeper22", "attributes": [], "set_attributes": [], "beats": []})"},
            {"update_entry", R"({"entry_id": "ent_keeper22", "beats": [], "add_beats": []})"},
            {"update_entry",
                R"({"entry_id": "ent_keeper22", "set_attributes": [{"key": "age", "value": "62"},)"
                R"( {"key": "ROLE", "value": ""}, {"key": "Wants", "value": ""}, {"key": "Voice", "value": "Low"}],)"
                R"( "body": "", "kind": "character", "aliases": ["Maren", "  "], "name": "Maren Holt"})"},
            {"update_entry",
                R"({"entry_id": "ent_winter22", "beats": [{"text": "The storm comes harder.", "id": "bt_storm2aa"},)"
                R"( {"text": "New."}]})"},
            {"update_entry",
                R"({"entry_id": "ent_winter22", "add_beats": [{"text": "Later.", "id": "bt_storm2aa"}]})"},
            {"update_entry",
                R"({"entry_id": "ent_winter22", "beats": [{"text": "x", "section_id": "sec_gone2222"}]})"},
            {"get_entry", R"({"entry_id": "ent_keeper22"})"},
            {"get_entry", R"({"entry_id": "ent_winter22"})"},
        });
    // Setting "age" found the existing attribute despite the different case and changed it in
    // place, so its identifier survives.
    EXPECT_EQ(entryNamed("ent_keeper22").attributes[0].id, "atr_age22aaa");
    const Project project = *store->findProject("prj_sampe2ab");
    // Only two of the create calls succeed, Mara and then Spring, and both are added at the end,
    // which makes Mara the last but one. Another successful create in the list above would shift
    // this index.
    const CodexEntry& mara = project.entries[project.entries.size() - 2];
    EXPECT_EQ(mara.name, "Mara");
    // Aliases are trimmed, then empty ones and repeats are dropped: "Mara", " Mara ", "" and "the
    // pilot" leave two.
    EXPECT_EQ(mara.aliases, (std::vector<std::string> {"Mara", "the pilot"}));
    // Names, aliases and keys are trimmed, but the summary is kept exactly as it was sent.
    EXPECT_EQ(mara.summary, " Flies. ");
    ASSERT_EQ(mara.attributes.size(), 1u);
    EXPECT_EQ(mara.attributes[0].key, "Age");
    // The section was given twice in section_ids and is still linked only once.
    EXPECT_EQ(
        findSectionInTree(project.sections, "sec_stor2aaa")->entryIDs, std::vector<std::string> {mara.id});
}

TEST_F(StoryBibleTools, CreateEntryWithTwoSectionsMakesThreeChanges)
{
    std::vector<std::string> changes;
    // The subscription is kept in a named value so that it lives through the call; an unnamed one
    // would be destroyed at the end of this statement.
    const Subscription watching = store->subscribe([&](const StoreChange& change) {
        // Other kinds of change are passed over, and the project identifier is read only for this
        // kind.
        if (change.property == StoreChange::Property::projects)
            changes.push_back(*change.projectID);
    });
    const JSONValue made = json("create_entry",
        R"({"project_id": "prj_sampe2ab", "kind": "item", "name": "Oar", "section_ids": ["sec_stor2aaa", "sec_arti2aaa"]})");
    const std::string id = *made.find("entry_id")->stringValue();
    // The entry, then a link to each section: three changes, each under its own action name.
    EXPECT_EQ(changes, std::vector<std::string>(3, "prj_sampe2ab"));
    // The newest undo step is the last link and not the creation, since the three changes are
    // recorded one by one.
    EXPECT_EQ(undo->undoActionName(), "Link Entry");
    EXPECT_EQ(*json("get_entry", R"({"entry_id": ")" + id + R"("})").find("sections"),
        JSONValue(JSONValue::Array {Object {{"id", "sec_stor2aaa"}, {"title", "A Story"}},
            Object {{"id", "sec_arti2aaa"}, {"title", "An Article"}}}));
    // No beats were passed, so the answer has no list of their identifiers.
    EXPECT_EQ(made.find("beat_ids"), nullptr);
}

TEST_F(StoryBibleTools, UpdatingToTheSameValuesRecordsNoStep)
{
    const JSONValue same
        = json("update_entry", R"({"entry_id": "ent_gull2222", "name": "The gull", "aliases": ["Gull"]})");
    // The updated list names the members that were passed, whether or not their values changed.
    EXPECT_EQ(same.compactText(), R"({"entry_id":"ent_gull2222","updated":["name","aliases"]})");
    // A client can therefore repeat an update without filling the undo history with steps that do
    // nothing.
    EXPECT_FALSE(undo->canUndo());
}

TEST_F(StoryBibleTools, DeletingLinksAndRelatingAsGoldenAnswers)
{
    // The order carries the story: the gull is linked and related to the keeper first, then
    // deleted, and the last get_entry shows the keeper without it. The missing target ent_gone2222
    // can be unrelated but not related.
    expectAnswers("storybible/links.json",
        {
            {"link_entry", R"({"entry_id": "ent_gull2222", "section_id": "sec_page2aaa"})"},
            {"link_entry", R"({"entry_id": "ent_gull2222", "section_id": "sec_ferry222"})"},
            {"link_entry", R"({"entry_id": "ent_gull2222", "section_id": "blk_page2aaa"})"},
            {"link_entry", R"({"entry_id": "ent_hope2222", "section_id": "sec_stor2aaa", "linked": false})"},
            {"relate_entries",
                R"({"entry_id": "ent_gull2222", "target_id": "ent_keeper22", "label": " friend of "})"},
            {"relate_entries",
                R"({"entry_id": "ent_gull2222", "target_id": "ent_keeper22", "label": "pest to"})"},
            {"relate_entries",
                R"({"entry_id": "ent_gull2222", "target_id": "ent_gull2222", "label": "twin of"})"},
            {"relate_entries", R"({"entry_id": "ent_gull2222", "target_id": "ent_hope2222", "label": " "})"},
            {"relate_entries", R"({"entry_id": "ent_gull2222", "target_id": "ent_hope2222"})"},
            {"relate_entries", R"({"entry_id": "ent_gull2222", "target_id": "sec_chap2aaa", "label": "in"})"},
            {"relate_entries", R"({"entry_id": "ent_gull2222", "target_id": "ent_ferry222", "label": "in"})"},
            // A relation whose target has gone can still be removed, and only once.
            {"relate_entries",
                R"({"entry_id": "ent_keeper22", "target_id": "ent_gone2222", "related": false})"},
            {"relate_entries",
                R"({"entry_id": "ent_keeper22", "target_id": "ent_gone2222", "related": false})"},
            {"relate_entries",
                R"({"entry_id": "ent_keeper22", "target_id": "ent_gone2222", "label": "misses"})"},
            {"get_entry", R"({"entry_id": "ent_keeper22"})"},
            {"delete_entry", R"({"entry_id": "ent_lamp2222"})"},
            {"delete_entry", R"({"entry_id": "ent_gull2222"})"},
            {"get_entry", R"({"entry_id": "ent_gull2222"})"},
            {"get_entry", R"({"entry_id": "ent_keeper22"})"},
        });
    for (const FlatSection& row : flatSections(*store->findProject("prj_sampe2ab"))) {
        // Deleting an entry must clear it from both lists of a section, the linked entries and the
        // dismissed ones. The fixture had dismissed the gull on the page, and nested sections are
        // checked too.
        for (const auto* ids : {&row.section.entryIDs, &row.section.dismissedEntryIDs})
            EXPECT_EQ(std::count(ids->begin(), ids->end(), "ent_gull2222"), 0) << row.section.id;
    }
}

TEST_F(StoryBibleTools, LinkingClearsADismissalAndUnlinkingNothingRecordsNoStep)
{
    call("link_entry", R"({"entry_id": "ent_gull2222", "section_id": "sec_page2aaa"})");
    const Section page = *findSectionInTree(store->findProject("prj_sampe2ab")->sections, "sec_page2aaa");
    // An entry is either linked to a section or dismissed from it, so linking takes it out of the
    // dismissed list.
    EXPECT_EQ(page.dismissedEntryIDs, std::vector<std::string> {});
    // The new link goes behind the existing one.
    EXPECT_EQ(page.entryIDs, (std::vector<std::string> {"ent_keeper22", "ent_gull2222"}));
    // The link above recorded a step of its own. Clearing the history makes the last check speak
    // for the unlinking alone.
    undo->removeAllActions();
    // ent_hope2222 is not among the page's links, yet the call answers as usual instead of
    // failing: the state asked for already holds.
    EXPECT_EQ(
        json("link_entry", R"({"entry_id": "ent_hope2222", "section_id": "sec_page2aaa", "linked": false})")
            .compactText(),
        R"({"entry_id":"ent_hope2222","linked":false,"section_id":"sec_page2aaa"})");
    EXPECT_FALSE(undo->canUndo());
}

TEST_F(StoryBibleTools, DeleteEntryWritesABackupFirst)
{
    TemporaryFolder library;
    // The backup needs a library in a folder, so the in-memory store is replaced, with the
    // registry dropped first because it works on that store.
    registry.reset();
    store = std::make_unique<LibraryStore>(
        queue, ProjectStorage(library.path()), std::vector<Project> {lighthouseProject()});
    registry = std::make_unique<ToolRegistry>(*store);
    // Passes when the folder is missing and also when it exists but is empty, so it does not
    // matter whether opening the library creates it.
    EXPECT_FALSE(
        std::filesystem::exists(library / "Backups") && !std::filesystem::is_empty(library / "Backups"));
    EXPECT_EQ(json("delete_entry", R"({"entry_id": "ent_lamp2222"})").compactText(),
        R"({"deleted_entry_id":"ent_lamp2222","name":"Untitled item"})");
    // Asserted because the directory iterator below would throw on a missing folder.
    ASSERT_TRUE(std::filesystem::exists(library / "Backups"));
    // Takes the first file found. The path is copied out, since the iterator is a temporary that
    // ends with this line.
    const auto backup = std::filesystem::directory_iterator(library / "Backups")->path();
    // The deleted entry is still in the backup, so the backup holds the project as it was before
    // the deletion.
    EXPECT_NE(vellory::testing::readFile(backup).find("ent_lamp2222"), std::string::npos);
    // The library folder is a local of this test and is destroyed before the fixture's store, so
    // unsaved changes are written while the folder still exists.
    store->flushDirty();
}

TEST_F(StoryBibleTools, TheCreateDescriptionListsEachKindsSuggestedKeys)
{
    // The comparison covers the whole text, so a change to any kind's suggested keys or their
    // order has to be made here too. The kind note is not mentioned because it has no suggested
    // keys.
    EXPECT_EQ(registry->tool("create_entry")->description,
        "Add a story-bible entry. Attributes are free key and value pairs; useful ones by kind are "
        "character: Role, "
        "Age, Look, Wants, Voice; location: Look, Mood; plotline: Stakes, Resolution; item: Owner, "
        "Significance; "
        "theme: Expressed through; source: Author, Year, Publisher, Link, Used for; contributor: Role, "
        "Contact, Bio, "
        "Fee. Plotlines can carry ordered beats, each optionally placed in a section. Pass section_ids to "
        "link the "
        "entry to the sections it appears in.");
}

} // namespace
} // namespace toolstest
