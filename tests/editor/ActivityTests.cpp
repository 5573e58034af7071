// The activity panel: what each tool call reads as (sentence, icon, object, target), which calls are
// listed, "Clear", clicks, text from clients shown literally, and a full log taking one more call.

#include "editor/inspector/ActivityDelegate.h"
#include "editor/inspector/ActivityFacts.h"
#include "editor/inspector/ActivityListModel.h"
#include "editor/inspector/ActivityPanel.h"
#include "editor/inspector/ActivityVocabulary.h"
#include "editor/inspector/InspectorGroup.h"
#include "editor/kit/EditorTest.h"
#include "editor/kit/Projects.h"
#include "mcp/tools/ToolRegistry.h"
#include "store/BlockOperations.h"
#include "store/SectionOperations.h"
#include "widgets/Palette.h"

#include <QCheckBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>

namespace editortest {
namespace {

// Fixed ids let the tables below name an object directly. The project with openID is the one the
// model has open; the one with otherID is only stored beside it.
constexpr const char* openID = "prj_aaaaaaaa";
constexpr const char* otherID = "prj_bbbbbbbb";
constexpr const char* part = "sec_aaaaaaaa";
constexpr const char* chapter = "sec_aaaaaaab";
constexpr const char* scene = "sec_aaaaaaac";
constexpr const char* farShore = "sec_bbbbbbbb";
constexpr const char* paragraph = "blk_aaaaaaaa";
constexpr const char* commentID = "cmt_aaaaaaaa";

// Sets just the fields these tests look at: the id for lookups, the kind for the icon and the name
// for the sentence.
CodexEntry entry(std::string id, EntryKind kind, std::string name)
{
    CodexEntry made;
    made.id = std::move(id);
    made.kind = kind;
    made.name = std::move(name);
    return made;
}

// Part One › The Crossing (a block with a comment) › an untitled scene, and a story bible of every
// kind; beside it an untitled project with a section of its own.
Project harbourWithBible()
{
    // The sentences for calls on the paragraph use this chapter's title, since a block has no name
    // of its own.
    auto crossing = makeChapter(chapter, "The Crossing", {makeBlock(paragraph, "The ferry left at nine.")});
    crossing.blocks[0].comments = {Comment {.id = commentID, .author = "Ann", .text = "Late?"}};
    // The scene gets no title on purpose, so that it reads as "Untitled scene".
    crossing.children = {Section {.id = scene, .kind = SectionKind::scene}};
    auto project = makeProject(openID, {Section {.id = part, .title = "Part One", .kind = SectionKind::part,
                                            .children = {crossing}}});
    // One entry of each kind, with ids that the sentence rows and the icon table rely on. Changing
    // a kind or a name here changes what those tables must expect.
    project.entries = {entry("ent_aaaaaaaa", EntryKind::character, "Mara Venn"),
        entry("ent_aaaaaaab", EntryKind::location, "Saltmere"), entry("ent_aaaaaaac", EntryKind::plotline, "The Debt"),
        entry("ent_aaaaaaad", EntryKind::item, "Brass Key"), entry("ent_aaaaaaae", EntryKind::theme, "Return"),
        entry("ent_aaaaaaaf", EntryKind::source, "Tide Tables"),
        entry("ent_aaaaaaag", EntryKind::contributor, "Ivo Lund"), entry("ent_aaaaaaah", EntryKind::note, "Names")};
    return project;
}

Project untitledProject()
{
    auto project = makeProject(otherID, {makeChapter(farShore, "Far Shore", {})});
    // makeProject supplies a title, which has to be cleared for the project to read as "Untitled
    // project".
    project.title.clear();
    return project;
}

// Holds the library the tests share and builds log entries by hand. No tool is run: call() makes
// an entry as a finished call would leave it, facts() works out how it reads, and record() puts it
// in the log the panel shows. The objects named by a delete call therefore still exist unless a
// test uses an unknown id.
class ActivityTest : public EditorTest {
protected:
    void SetUp() override
    {
        // Stored next to the project opened on the next line, so that calls on a project other
        // than the open one can be tested.
        home.addProjects({untitledProject()});
        open(harbourWithBible());
    }

    // An error makes the call a failed one. The project defaults to the open one; passing
    // std::nullopt makes a call that belongs to no project.
    ActivityEntry call(std::string tool, std::vector<std::string> ids, std::optional<std::string> error = {},
        std::optional<std::string> projectID = std::string(openID))
    {
        // The flag is copied from the registry because the panel hides successful reads by it. A
        // tool the registry doesn't know keeps false and is listed like a change. The lookup has
        // to come before the return, which moves the tool name away.
        bool readOnly = false;
        for (const auto& known : model->registry().tools())
            if (known.name == tool)
                readOnly = known.readOnly;
        return ActivityEntry {.id = ActivityEntry::makeID(),
            .date = std::chrono::system_clock::now(),
            .actor = "Claude",
            .tool = std::move(tool),
            .readOnly = readOnly,
            .projectID = std::move(projectID),
            .objectIDs = std::move(ids),
            .error = std::move(error)};
    }

    ActivityFacts facts(const ActivityEntry& entry) const
    {
        // The context is built anew for each question, so it sees the store and the open project
        // as they are now. The test that closes the project halfway through depends on this.
        return ActivityContext(store(), model->projectID()).facts(entry);
    }

    // The panel doesn't have to follow at once: the tests call settle() after recording and before
    // they count rows.
    void record(ActivityEntry entry) { model->registry().activity().record(std::move(entry)); }
};

TEST_F(ActivityTest, aPictureTakenOffItsBlockIsToldAsARemoval)
{
    auto placed = call("set_block_image", {"blk_aaaaaaaa"});
    EXPECT_EQ(facts(placed).sentence, "Claude placed a picture");
    // A copy of the same call, so the switch is the one thing that can turn the picture icon and
    // wording into a removal.
    auto removed = placed;
    removed.switches = {"remove"};
    EXPECT_EQ(facts(removed).sentence, "Claude removed a picture");
    EXPECT_EQ(facts(removed).symbol, "trash");
    // The failed wording follows the switch too: it speaks of removing a picture, not of placing
    // one.
    removed.error = "Block blk_aaaaaaaa has no picture to remove.";
    EXPECT_EQ(facts(removed).sentence, "Claude couldn\u2019t remove a picture");
    auto replaced = placed;
    // Replacing still puts a picture on the block, so this switch leaves the sentence as it was.
    replaced.switches = {"replace"};
    EXPECT_EQ(facts(replaced).sentence, "Claude placed a picture");
}

TEST_F(ActivityTest, vocabularyKnowsEveryToolOfTheRegistry)
{
    EXPECT_EQ(model->registry().tools().size(), 34u);
    for (const auto& tool : model->registry().tools())
        EXPECT_TRUE(toolWording(tool.name)) << tool.name;
    // The loop shows that no registered tool lacks wording. With equal counts, the vocabulary has
    // no entry left over from a tool that is gone either.
    EXPECT_EQ(knownToolCount(), 34u);
    // The other 12 tools have no phrase of their own for failure and fall back to "use" and the
    // tool's name, as in "use list projects".
    EXPECT_EQ(failedPhraseCount(), 22u);
}

TEST_F(ActivityTest, everyToolReadsAsASentenceWithItsIconAndTarget)
{
    struct Row {
        const char* tool;
        std::vector<std::string> ids;
        const char* succeeded; // after "Claude "
        const char* failed; // after "Claude couldn’t "
        const char* symbol;
        // What a click would reveal, or std::nullopt when the call concerns a project as a whole.
        std::optional<std::string> target;
    };
    const std::string project = openID, none;
    // The first id gives the name and the first id that isn't a project gives the target:
    // export_project with a project and a chapter names Harbour Lights but reveals the chapter.
    // Some wordings leave the name out, as "deleted a section" does. A fallback failure is the
    // tool's name with spaces for underscores, then the object if there is a name to add, as in
    // "use find mentions Saltmere".
    const std::vector<Row> rows {
        {"read_manuscript", {chapter}, "read The Crossing", "read The Crossing", "book", chapter},
        {"get_section", {scene}, "read Untitled scene", "read Untitled scene", "book", scene},
        {"get_entry", {"ent_aaaaaaaa"}, "looked up Mara Venn", "look up Mara Venn", "person", "ent_aaaaaaaa"},
        {"get_project", {project}, "opened Harbour Lights", "open Harbour Lights", "eye", std::nullopt},
        {"list_projects", {}, "listed the projects", "use list projects", "eye", std::nullopt},
        {"list_entries", {project}, "read the story bible", "use list entries", "eye", std::nullopt},
        {"list_review_items", {chapter}, "checked the review list", "use list review items", "eye", chapter},
        {"get_editor_context", {}, "checked what you\u2019re working on", "use get editor context", "eye",
            std::nullopt},
        {"get_progress", {project}, "checked progress", "use get progress", "eye", std::nullopt},
        {"get_page_plan", {project}, "checked the page plan", "use get page plan", "eye", std::nullopt},
        {"get_image", {paragraph}, "looked at a picture", "use get image", "photo", paragraph},
        {"search", {project}, "searched the project", "search the project", "magnifyingglass", std::nullopt},
        {"find_mentions", {"ent_aaaaaaab"}, "looked for mentions of Saltmere", "use find mentions Saltmere",
            "magnifyingglass", "ent_aaaaaaab"},
        {"suggest_edit", {paragraph}, "suggested an edit", "suggest an edit", "highlighter", paragraph},
        {"add_comment", {paragraph}, "left a comment", "leave a comment", "text.bubble", paragraph},
        {"update_block", {paragraph}, "edited The Crossing", "edit The Crossing", "pencil", paragraph},
        {"append_blocks", {chapter}, "added text to The Crossing", "add text to The Crossing", "pencil", chapter},
        {"delete_block", {paragraph}, "deleted a block", "delete a block", "trash", paragraph},
        {"create_section", {part}, "added Part One", "add a section Part One", "plus", part},
        {"update_section", {chapter}, "updated The Crossing", "update The Crossing", "pencil", chapter},
        {"delete_section", {scene}, "deleted a section", "delete a section", "trash", scene},
        {"move_section", {scene, part}, "moved Untitled scene", "move Untitled scene", "pencil", scene},
        {"create_entry", {"ent_aaaaaaad"}, "added Brass Key", "add an entry Brass Key", "plus", "ent_aaaaaaad"},
        {"update_entry", {"ent_aaaaaaae"}, "updated Return", "update Return", "pencil", "ent_aaaaaaae"},
        {"delete_entry", {"ent_aaaaaaaf"}, "deleted an entry", "delete an entry", "trash", "ent_aaaaaaaf"},
        {"link_entry", {"ent_aaaaaaaa", chapter}, "linked Mara Venn", "link Mara Venn", "link", "ent_aaaaaaaa"},
        {"relate_entries", {"ent_aaaaaaaa"}, "related Mara Venn", "use relate entries Mara Venn", "link",
            "ent_aaaaaaaa"},
        {"resolve_comment", {commentID}, "resolved a comment", "resolve a comment", "checkmark", commentID},
        {"set_block_image", {paragraph}, "placed a picture", "place a picture", "photo", paragraph},
        {"insert_illustration", {chapter}, "added an illustration to The Crossing",
            "add an illustration to The Crossing", "photo", chapter},
        {"set_page_setup", {project}, "changed the page setup", "use set page setup", "pencil", std::nullopt},
        {"export_project", {project, chapter}, "exported Harbour Lights", "export Harbour Lights",
            "square.and.arrow.up", chapter},
        {"create_project", {project}, "created Harbour Lights", "use create project Harbour Lights", "plus",
            std::nullopt},
        {"update_project", {project}, "updated Harbour Lights", "use update project Harbour Lights", "pencil",
            std::nullopt},
        {"make_toast", {paragraph}, "used make toast", "use make toast", "pencil", paragraph},
    };
    // The 34 tools of the registry and make_toast, which it doesn't have. That row shows the
    // fallback for an unknown tool: "used make toast" with a pencil.
    EXPECT_EQ(rows.size(), 35u);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.tool);
        const auto done = facts(call(row.tool, row.ids));
        EXPECT_EQ(done.sentence, std::string("Claude ") + row.succeeded);
        EXPECT_EQ(done.symbol, row.symbol);
        EXPECT_EQ(done.revealTarget, row.target);
        // The calls belong to the open project, so no line is needed to say where they took place.
        EXPECT_EQ(done.detail, std::nullopt);
        // The same call with an error: the warning icon replaces the tool's own and the message
        // becomes the detail, but the target stays, so a failed call can still be followed to its
        // object.
        const auto failed = facts(call(row.tool, row.ids, "The block was not found."));
        EXPECT_EQ(failed.sentence, std::string("Claude couldn\u2019t ") + row.failed);
        EXPECT_EQ(failed.symbol, "exclamationmark.triangle");
        EXPECT_EQ(failed.detail, "The block was not found.");
        EXPECT_EQ(failed.revealTarget, row.target);
    }
}

TEST_F(ActivityTest, goneObjectsOtherProjectsAndEntryKinds)
{
    // Deleted since: no name, no target; an entry that has gone looks like a person.
    EXPECT_EQ(facts(call("update_block", {"blk_gonegone"})).sentence, "Claude edited");
    EXPECT_EQ(facts(call("update_block", {"blk_gonegone"})).revealTarget, std::nullopt);
    EXPECT_EQ(facts(call("get_entry", {"ent_gonegone"})).symbol, "person");
    // With no name to add, the sentence ends after the verb.
    EXPECT_EQ(facts(call("get_entry", {"ent_gonegone"})).sentence, "Claude looked up");
    EXPECT_EQ(facts(call("get_entry", {})).symbol, "person");

    // A call on the untitled project: named there, "In Untitled project", nothing to show here.
    const auto other = facts(call("get_section", {farShore}, std::nullopt, std::string(otherID)));
    // The name is found although that project isn't open, because the call carries its project's
    // id. The target is dropped, since a click can't show a section outside the open project.
    EXPECT_EQ(other.sentence, "Claude read Far Shore");
    EXPECT_EQ(other.detail, "In Untitled project");
    EXPECT_EQ(other.revealTarget, std::nullopt);
    EXPECT_EQ(facts(call("get_project", {otherID}, std::nullopt, std::string(otherID))).sentence,
        "Claude opened Untitled project");
    // A project that has gone gives no line; a failure's message wins over it.
    EXPECT_EQ(facts(call("get_project", {}, std::nullopt, std::string("prj_gonegone"))).detail, std::nullopt);
    // There is room for one detail, and here "In Untitled project" would apply as well.
    EXPECT_EQ(facts(call("get_section", {farShore}, "Nope.", std::string(otherID))).detail, "Nope.");

    // "person" is also the icon for an entry that can't be found, so the first pair proves little
    // by itself; the other seven show that the kind is really looked up.
    const std::pair<const char*, const char*> kinds[] = {{"ent_aaaaaaaa", "person"},
        {"ent_aaaaaaab", "mappin.and.ellipse"}, {"ent_aaaaaaac", "point.topleft.down.to.point.bottomright.curvepath"},
        {"ent_aaaaaaad", "shippingbox"}, {"ent_aaaaaaae", "sparkles"}, {"ent_aaaaaaaf", "book.closed"},
        {"ent_aaaaaaag", "person.crop.square"}, {"ent_aaaaaaah", "note.text"}};
    for (const auto& [id, symbol] : kinds)
        EXPECT_EQ(facts(call("get_entry", {id})).symbol, symbol) << id;

    // With no project open the entry kinds, names of the open project and targets are gone.
    model->setProjectID(std::nullopt);
    // The entry is a location and had its own icon above; without a project it can't be looked up
    // and gets the default.
    EXPECT_EQ(facts(call("get_entry", {"ent_aaaaaaab"}, std::nullopt, std::nullopt)).symbol, "person");
    EXPECT_EQ(facts(call("update_block", {paragraph}, std::nullopt, std::nullopt)).sentence, "Claude edited");
    // The line about another project depends on the call's own project id, so it survives closing
    // the open one.
    EXPECT_EQ(facts(call("get_section", {farShore}, std::nullopt, std::string(otherID))).detail,
        "In Untitled project");
}

TEST_F(ActivityTest, readsAreHiddenUntilAskedForButFailedReadsAreListed)
{
    ActivityPanel panel(*model);
    // The panel is never shown in this test, so isVisible() would be false for its children
    // throughout. isVisibleTo() asks whether they would show if the panel did.
    EXPECT_FALSE(panel.clearButton()->isVisibleTo(&panel));
    EXPECT_FALSE(panel.readsToggle()->isChecked());

    record(call("get_section", {chapter}));
    record(call("list_projects", {}));
    settle();
    EXPECT_EQ(panel.rows().rowCount(), 0);
    EXPECT_TRUE(panel.emptyText()->isVisibleTo(&panel));
    EXPECT_EQ(panel.emptyText()->text(),
        "Tool calls from MCP clients show up here, so you can see what a model read and changed.");
    // No row is listed, yet the log holds two hidden reads, so there is something to clear.
    EXPECT_TRUE(panel.clearButton()->isVisibleTo(&panel));

    // Reads are still hidden at this point; the error is what gets this one listed.
    record(call("read_manuscript", {chapter}, "The section was not found."));
    settle();
    ASSERT_EQ(panel.rows().rowCount(), 1);
    EXPECT_EQ(panel.rows().index(0).data().toString(), QString::fromUtf8("Claude couldn\u2019t read The Crossing"));
    EXPECT_FALSE(panel.emptyText()->isVisibleTo(&panel));

    panel.readsToggle()->click();
    // The choice is written to the defaults by the click itself, before the rows catch up.
    EXPECT_EQ(home.defaults().boolean(ActivityPanel::showReadsKey), true);
    settle();
    ASSERT_EQ(panel.rows().rowCount(), 3);
    // Rows run from newest to oldest, so the last of the three is the first call recorded.
    EXPECT_EQ(panel.rows().index(2).data().toString(), "Claude read The Crossing");

    panel.clearButton()->click();
    // Clearing empties the log itself and not just the view, hidden reads included, and the rows
    // follow without a settle().
    EXPECT_TRUE(model->registry().activity().entries().empty());
    EXPECT_EQ(panel.rows().rowCount(), 0);
    EXPECT_FALSE(panel.clearButton()->isVisibleTo(&panel));
    EXPECT_TRUE(panel.emptyText()->isVisibleTo(&panel));
}

TEST_F(ActivityTest, aClickRevealsTheTargetAndClientTextStaysLiteral)
{
    ActivityPanel panel(*model);
    panel.resize(360, 500);
    // The clicks below need rows that are laid out, so this panel has a size and is shown.
    panel.show();
    auto hostile = call("update_block", {paragraph});
    hostile.actor = "<b>x</b><img src=file:///etc/passwd>";
    // Set after call() has looked up update_block, so the entry is not a read and gets a row. The
    // name is unknown to the vocabulary, so it appears in the sentence as it stands.
    hostile.tool = "<i>edit</i>";
    record(call("get_project", {openID}, std::nullopt));
    record(call("update_section", {otherID, farShore}, std::nullopt, std::string(otherID)));
    record(hostile);
    settle();
    // Three calls were recorded, but get_project is a read that succeeded and stays hidden.
    ASSERT_EQ(panel.rows().rowCount(), 2);
    const auto first = panel.rows().index(0);
    EXPECT_EQ(first.data().toString(), "<b>x</b><img src=file:///etc/passwd> used <i>edit</i>");
    const QString tip = first.data(Qt::ToolTipRole).toString();
    // Qt draws a tool tip as rich text when it looks like markup, so the client's text has to be
    // escaped there. The row's own text above keeps the raw characters.
    EXPECT_TRUE(tip.contains(QString::fromUtf8("&lt;i&gt;edit&lt;/i&gt; \u00B7 "))) << tip.toStdString();
    EXPECT_FALSE(tip.contains("<i>"));
    EXPECT_EQ(ActivityDelegate::labelColor(true, true), Palette::ink());
    EXPECT_EQ(ActivityDelegate::labelColor(true, false), Palette::muted());

    auto* list = panel.list();
    const auto click = [&](int row) {
        // visualRect() is in the viewport's coordinates, so the click has to go to the viewport
        // and not to the list.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(panel.rows().index(row)).center());
    };
    // This click comes first because the next one sets revealBlockID, after which a click without
    // effect could not be told from one that worked.
    click(1); // the other project's call: nothing
    EXPECT_EQ(model->revealBlockID(), std::nullopt);
    EXPECT_EQ(panel.rows().index(1).data(ActivityListModel::detailRole).toString(), "In Untitled project");
    click(0);
    EXPECT_EQ(model->revealBlockID(), paragraph);
    // Revealing a block also selects the section that holds it, here the chapter.
    EXPECT_EQ(model->selection(), SidebarItem::section(chapter));
}

TEST_F(ActivityTest, aFullLogTakesOneMoreCallWithoutWorkingOutTheOthersAgain)
{
    ActivityPanel panel(*model);
    // Fills the panel to its limit, so that the next call has to push a row out.
    for (int index = 0; index < ActivityPanel::maximumRows; ++index)
        record(call("update_block", {paragraph}));
    settle();
    ASSERT_EQ(panel.rows().rowCount(), 500);
    const auto oldest = panel.rows().row(499).entry.id;
    // A running count of how many times a row's facts were worked out; the checks below compare
    // its growth, not its absolute value.
    const auto before = panel.rows().factsComputed();
    auto newest = call("delete_block", {paragraph});
    record(newest);
    settle();
    ASSERT_EQ(panel.rows().rowCount(), 500);
    // Exactly one more, for the new call. Rebuilding the list would add 500 and still show the
    // right rows, so the row checks alone would not notice it.
    EXPECT_EQ(panel.rows().factsComputed(), before + 1);
    EXPECT_EQ(panel.rows().row(0).entry.id, newest.id);
    // The new call takes row 0 and the others move down one, so the oldest drops off the end.
    EXPECT_NE(panel.rows().row(499).entry.id, oldest);

    // Typing into a block touches no row; renaming the section names it anew in every row.
    store().blocks().setText(paragraph, SharedText("The ferry left at ten."));
    settle();
    EXPECT_EQ(panel.rows().factsComputed(), before + 1);
    store().sections().update(chapter, SectionUpdate {.title = std::string("Crossing")}, false);
    settle();
    // Row 0 is the delete, which reads "deleted a block" without a name; row 1 is an edit, whose
    // sentence includes the section's title.
    EXPECT_EQ(panel.rows().index(1).data().toString(), "Claude edited Crossing");
}

} // namespace
} // namespace editortest
