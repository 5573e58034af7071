/*
 * Checks the application model through its public face: what it restores from stored preferences,
 * how its actions move the selection and name undo steps, and how it runs its server, tools and
 * sign-in links. Projects, preferences and environment variables have to be in place before
 * makeModel, because the model reads them while it is built. Results are read back from the model,
 * its Qt signals, the undo manager and the preferences. The two large tables build a new home and
 * library for each row, so no row sees what another changed.
 */
#include "assistant/AssistantService.h"
#include "mcp/server/MCPServer.h"
#include "mcp/tools/ToolRegistry.h"
#include "model/tree/ProjectTree.h"
#include "store/BlockOperations.h"
#include "store/LibrarySession.h"
#include "store/LibraryStore.h"
#include "store/SampleData.h"
#include "support/AppTestSupport.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace apptest;

namespace {

// Two copies of the sample, "The Night Ferry" first in library order, and where things lie in them.
struct Library {
    // Both projects come from the same sample, and the tests tell them apart by ID, so each call
    // must give new IDs.
    Project ferry = SampleData::project();
    Project other = SampleData::project();

    Library()
    {
        other.title = "Other";
        // One second later, so that "The Night Ferry" comes first. With equal times, the cases
        // that expect the first project to open would depend on how ties are broken.
        other.createdAt = ferry.createdAt + std::chrono::seconds(1);
    }

    // These accessors fix where things lie in the sample: one part with two chapters, and a
    // comment and a suggestion on the second block of the first chapter. If the sample is
    // rearranged, this is the place to follow it. The references point into this object and are
    // valid only as long as it is.
    const Section& part() const { return ferry.sections[0]; }
    const Section& crossing() const { return part().children[0]; }
    const Section& farShore() const { return part().children[1]; }
    const Block& countBlock() const { return crossing().blocks[1]; }
    std::string comment() const { return countBlock().comments[0].id; }
    std::string suggestion() const { return countBlock().suggestions[0].id; }
    std::string mara() const { return ferry.entries[0].id; }
    // The same place as comment(), but in the second project, for the cases about things outside
    // the open project.
    std::string otherComment() const { return other.sections[0].children[0].blocks[1].comments[0].id; }
    std::string otherBlock() const { return other.sections[0].children[0].blocks[0].id; }
};

// A model over the two-project library, with a window's undo manager attached to its store.
struct Opened {
    // Declared before the model, so the home exists when the model is made and is destroyed after
    // it.
    AppHome home;
    Library library;
    std::unique_ptr<AppModel> model;
    std::shared_ptr<UndoManager> undo = std::make_shared<UndoManager>(mainQueue());

    // The projects are added first so that the model finds one to open. The undo manager comes
    // last, so nothing done while opening can be on it, and a test that expects no undo step
    // starts from an empty one.
    Opened()
    {
        home.addProjects({library.ferry, library.other});
        model = home.makeModel();
        model->store().setUndoManager(undo);
    }
};

} // namespace

TEST(AppModel, restoresTheLastProjectAndSectionWhenTheyStillExist)
{
    // The columns are functions because the IDs exist only once a row's own library has been made.
    // The first two give what was stored before the start, the last two what the model should show
    // after it.
    struct Case {
        const char* name;
        bool emptyLibrary;
        std::function<std::optional<std::string>(const Library&)> lastProject;
        std::function<std::optional<std::string>(const Library&)> lastSection;
        std::function<std::optional<std::string>(const Library&)> openProject;
        std::function<std::optional<SidebarItem>(const Library&)> selection;
    };
    auto none = [](const Library&) -> std::optional<std::string> { return std::nullopt; };
    auto ferry = [](const Library& l) -> std::optional<std::string> { return l.ferry.id; };
    auto other = [](const Library& l) -> std::optional<std::string> { return l.other.id; };
    auto overview = [](const Library&) -> std::optional<SidebarItem> { return SidebarItem::overview(); };
    // A remembered section counts only within the project that opens. In the fourth row the
    // project is found but the section belongs to the other one, so the overview is shown; in the
    // last row both fit and the section is selected.
    const Case cases[] = {
        {"an empty library", true,
            [](const Library&) -> std::optional<std::string> { return "prj_gonegone"; }, none, none,
            overview},
        {"a deleted last project opens the first", false,
            [](const Library&) -> std::optional<std::string> { return "prj_gonegone"; }, none, ferry,
            overview},
        {"nothing remembered opens the first", false, none, none, ferry, overview},
        {"a section of another project gives the overview", false, ferry,
            [](const Library& l) -> std::optional<std::string> { return l.other.sections[0].id; }, ferry,
            overview},
        {"the remembered section opens", false, other,
            [](const Library& l) -> std::optional<std::string> { return l.other.sections[0].children[1].id; },
            other,
            [](const Library& l) -> std::optional<SidebarItem> {
                return SidebarItem::section(l.other.sections[0].children[1].id);
            }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppHome home;
        Library library;
        if (!c.emptyLibrary)
            home.addProjects({library.ferry, library.other});
        // Stored only when the row gives a value, so "nothing remembered" means the key is absent,
        // not empty.
        if (auto id = c.lastProject(library))
            home.defaults().set(LibrarySession::lastProjectIDKey, *id);
        if (auto id = c.lastSection(library))
            home.defaults().set(LibrarySession::lastSectionIDKey, *id);

        auto model = home.makeModel();
        const auto open = c.openProject(library);
        const auto selection = c.selection(library);
        EXPECT_EQ(model->projectID(), open);
        EXPECT_EQ(model->selection(), selection);
        EXPECT_EQ(model->session().focusedProjectID(), open);
        // The overview is a selection too, but not a section, so it must leave both the focused
        // section and the stored one empty.
        const auto section
            = selection && selection->isSection() ? std::optional(selection->id) : std::nullopt;
        EXPECT_EQ(model->session().focusedSectionID(), section);

        // A second object reads the file again, which shows that the values were written and not
        // just held in memory. For the empty library the stale project ID has to be gone.
        UserDefaults reread(UserDefaults::standardPath());
        EXPECT_EQ(reread.string(LibrarySession::lastProjectIDKey), open) << "rewritten, or removed when none";
        EXPECT_EQ(reread.string(LibrarySession::lastSectionIDKey), section);
    }
}

TEST(AppModel, assigningAProjectRunsItsStepsEveryTimeButAnnouncesOnlyAChange)
{
    Opened opened;
    auto& model = *opened.model;
    const auto& library = opened.library;
    QSignalSpy projectChanges(&model, &AppModel::projectIDChanged);
    QSignalSpy selectionChanges(&model, &AppModel::selectionChanged);

    model.setSelection(SidebarItem::section(library.crossing().id));
    EXPECT_EQ(selectionChanges.count(), 1);
    // The focus and the stored ID are cleared behind the model's back. Assigning the same project
    // again then has visible work to do, although nothing changes for the model itself.
    model.session().setFocusedProjectID(std::nullopt);
    opened.home.defaults().remove(LibrarySession::lastProjectIDKey);

    model.setProjectID(library.ferry.id);
    EXPECT_EQ(model.selection(), SidebarItem::section(library.crossing().id)) << "the same project keeps it";
    EXPECT_EQ(model.session().focusedProjectID(), library.ferry.id);
    EXPECT_EQ(opened.home.defaults().string(LibrarySession::lastProjectIDKey), library.ferry.id);
    // Both counts stay where they were: the steps ran again, but neither the project nor the
    // selection is different.
    EXPECT_EQ(projectChanges.count(), 0);
    EXPECT_EQ(selectionChanges.count(), 1);

    model.setSelection(SidebarItem::entry(library.mara()));
    // Choosing an entry fills the focused entry and clears the focused section, so the two are not
    // set at the same time here.
    EXPECT_EQ(model.session().focusedEntryID(), library.mara());
    EXPECT_EQ(model.session().focusedSectionID(), std::nullopt);
    EXPECT_EQ(opened.home.defaults().string(LibrarySession::lastSectionIDKey), std::nullopt)
        << "an entry is no section";

    model.setProjectID(library.other.id);
    EXPECT_EQ(model.selection(), SidebarItem::overview());
    EXPECT_EQ(model.session().focusedEntryID(), std::nullopt);
    EXPECT_EQ(projectChanges.count(), 1);
    // One for the section, one for the entry, and one for the return to the overview that comes
    // with the new project.
    EXPECT_EQ(selectionChanges.count(), 3);

    QSignalSpy inspectorChanges(&model, &AppModel::showInspectorChanged);
    // The inspector is shown at the start, so true changes nothing, the first false is the one
    // announced change, and the second false is silent again.
    model.setShowInspector(true);
    model.setShowInspector(false);
    model.setShowInspector(false);
    EXPECT_EQ(inspectorChanges.count(), 1);
}

TEST(AppModel, actionsSelectWhatTheyTouchAndNameTheirUndoSteps)
{
    // Each row prepares the model, performs one action and then states the selection, a check of
    // its own, the undo name and the error. An empty undo name means that no undo step may exist.
    // The error defaults to none, so only the failing rows name one.
    struct Case {
        const char* name;
        std::function<void(AppModel&, const Library&)> before;
        std::function<void(AppModel&, const Library&)> act;
        // The selection expected afterwards; given the model for objects the action made.
        std::function<std::optional<SidebarItem>(const AppModel&, const Library&)> selection;
        std::function<void(const AppModel&, const Library&)> check;
        std::string undoName;
        std::optional<std::string> error {};
    };
    auto nothing = [](AppModel&, const Library&) {};
    auto noCheck = [](const AppModel&, const Library&) {};
    auto overview = [](const AppModel&, const Library&) -> std::optional<SidebarItem> {
        return SidebarItem::overview();
    };
    // Turns a function that finds an ID in the library into the expectation that this section is
    // selected. The function is captured by value, because the result is kept in the table after
    // this call has ended.
    auto sectionOf = [](auto id) {
        return [id](const AppModel&, const Library& l) -> std::optional<SidebarItem> {
            return SidebarItem::section(id(l));
        };
    };
    auto crossing = [](const Library& l) { return l.crossing().id; };
    auto part = [](const Library& l) { return l.part().id; };
    // A comment or suggestion has no page of its own: revealing it selects the section and names
    // the block that holds it.
    auto revealsCount
        = [](const AppModel& m, const Library& l) { EXPECT_EQ(m.revealBlockID(), l.countBlock().id); };
    // Expects that the ID no longer belongs to any project in the store, which shows that the
    // section was really removed and not just deselected.
    auto lacks = [](auto id) {
        return
            [id](const AppModel& m, const Library& l) { EXPECT_FALSE(m.store().findOwningProjectID(id(l))); };
    };
    // A new section's ID is not known beforehand, so it is read from the store after the action.
    // This works for sections added at the end of the part.
    auto lastChildOfPart
        = [](const AppModel& m) { return m.store().projects()[0].sections[0].children.back().id; };

    // Rows without a preparation start at the overview of the first project, as nothing is
    // remembered. When a selected section is deleted, the selection moves to its parent, or to the
    // overview if it had none; deleting a section that is not selected leaves the selection alone.
    const Case cases[] = {
        {"reveal a comment", nothing, [](AppModel& m, const Library& l) { m.reveal(l.comment()); },
            sectionOf(crossing), revealsCount, ""},
        {"reveal a suggestion", nothing, [](AppModel& m, const Library& l) { m.reveal(l.suggestion()); },
            sectionOf(crossing), revealsCount, ""},
        {"reveal a block", nothing, [](AppModel& m, const Library& l) { m.reveal(l.countBlock().id); },
            sectionOf(crossing), revealsCount, ""},
        {"reveal a section", nothing, [](AppModel& m, const Library& l) { m.reveal(l.farShore().id); },
            sectionOf([](const Library& l) { return l.farShore().id; }), noCheck, ""},
        {"reveal an entry", nothing, [](AppModel& m, const Library& l) { m.reveal(l.mara()); },
            [](const AppModel&, const Library& l) -> std::optional<SidebarItem> {
                return SidebarItem::entry(l.mara());
            },
            noCheck, ""},
        {"reveal a comment of another project", nothing,
            [](AppModel& m, const Library& l) { m.reveal(l.otherComment()); }, overview,
            [](const AppModel& m, const Library&) { EXPECT_EQ(m.revealBlockID(), std::nullopt); }, ""},
        {"reveal a project", nothing, [](AppModel& m, const Library& l) { m.reveal(l.ferry.id); }, overview,
            noCheck, ""},
        {"reveal a block of another project keeps the block to reveal",
            [](AppModel& m, const Library&) { m.setRevealBlockID("blk_earlier2"); },
            [](AppModel& m, const Library& l) { m.revealBlock(l.otherBlock()); }, overview,
            [](const AppModel& m, const Library&) { EXPECT_EQ(m.revealBlockID(), "blk_earlier2"); }, ""},
        {"delete the selected top-level section",
            [](AppModel& m, const Library& l) { m.setSelection(SidebarItem::section(l.part().id)); },
            [](AppModel& m, const Library& l) { m.deleteSection(l.part().id); }, overview, lacks(part),
            "Delete Section"},
        {"delete the selected nested section",
            [](AppModel& m, const Library& l) { m.setSelection(SidebarItem::section(l.farShore().id)); },
            [](AppModel& m, const Library& l) { m.deleteSection(l.farShore().id); }, sectionOf(part),
            lacks([](const Library& l) { return l.farShore().id; }), "Delete Section"},
        {"delete a section that is not selected",
            [](AppModel& m, const Library& l) { m.setSelection(SidebarItem::section(l.crossing().id)); },
            [](AppModel& m, const Library& l) { m.deleteSection(l.farShore().id); }, sectionOf(crossing),
            lacks([](const Library& l) { return l.farShore().id; }), "Delete Section"},
        {"delete an unknown section", nothing,
            [](AppModel& m, const Library&) { m.deleteSection("sec_gonegone"); }, overview, noCheck, "",
            "Not found: sec_gonegone"},
        {"delete a project that is not open", nothing,
            [](AppModel& m, const Library& l) { m.deleteProject(l.other.id); }, overview,
            [](const AppModel& m, const Library& l) {
                // The open project stays open, and one of the two projects is left.
                EXPECT_EQ(m.projectID(), l.ferry.id);
                EXPECT_EQ(m.store().projects().size(), 1u);
            },
            "Delete Project"},
        {"delete the open project",
            [](AppModel& m, const Library& l) { m.setSelection(SidebarItem::section(l.crossing().id)); },
            [](AppModel& m, const Library& l) { m.deleteProject(l.ferry.id); }, overview,
            [](const AppModel& m, const Library& l) { EXPECT_EQ(m.projectID(), l.other.id); },
            "Delete Project"},
        {"create an entry whose link fails", nothing,
            [](AppModel& m, const Library&) { m.createEntry(EntryKind::location, "sec_gonegone"); },
            [](const AppModel& m, const Library&) -> std::optional<SidebarItem> {
                return SidebarItem::entry(m.store().projects()[0].entries.back().id);
            },
            [](const AppModel& m, const Library&) {
                EXPECT_EQ(m.store().projects()[0].entries.back().kind, EntryKind::location);
                // The sample has three entries and the new one makes four: a failed link is
                // reported, but the entry stays and is selected. Its undo step keeps the name "New
                // Entry".
                EXPECT_EQ(m.store().projects()[0].entries.size(), 4u);
            },
            "New Entry", "Not found: section sec_gonegone in the entry's project"},
        {"create an entry linked to a section", nothing,
            [](AppModel& m, const Library& l) { m.createEntry(EntryKind::item, l.farShore().id); },
            [](const AppModel& m, const Library&) -> std::optional<SidebarItem> {
                return SidebarItem::entry(m.store().projects()[0].entries.back().id);
            },
            [](const AppModel& m, const Library& l) {
                const auto& project = m.store().projects()[0];
                // Here the link succeeds. It is the later of the two steps, so the undo name is
                // "Link Entry" and not "New Entry".
                EXPECT_EQ(findSection(project, l.farShore().id)->entryIDs,
                    std::vector<std::string> {project.entries.back().id});
            },
            "Link Entry"},
        {"add a section after a sibling that has gone", nothing,
            [](AppModel& m, const Library& l) { m.addSection(l.part().id, "sec_gonegone"); },
            [=](const AppModel& m, const Library&) -> std::optional<SidebarItem> {
                // The sibling cannot be found, so the section goes to the end of the part, and no
                // error is reported.
                return SidebarItem::section(lastChildOfPart(m));
            },
            [](const AppModel& m, const Library&) {
                const auto& added = m.store().projects()[0].sections[0].children.back();
                EXPECT_EQ(m.store().projects()[0].sections[0].children.size(), 3u);
                EXPECT_EQ(added.title, "");
                EXPECT_EQ(added.kind, SectionKind::chapter);
                EXPECT_EQ(added.status, SectionStatus::draft);
                EXPECT_TRUE(added.blocks.empty());
            },
            "New Section"},
        {"add a section right after a sibling", nothing,
            [](AppModel& m, const Library& l) { m.addSection(l.part().id, l.crossing().id); },
            [](const AppModel& m, const Library&) -> std::optional<SidebarItem> {
                // The new section takes index 1, right after the first chapter, and the second
                // chapter moves on to index 2.
                return SidebarItem::section(m.store().projects()[0].sections[0].children[1].id);
            },
            [](const AppModel& m, const Library& l) {
                EXPECT_EQ(m.store().projects()[0].sections[0].children[2].id, l.farShore().id);
            },
            "New Section"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // New for each row, since the actions change the store, the selection and the undo stack.
        Opened opened;
        auto& model = *opened.model;
        c.before(model, opened.library);
        c.act(model, opened.library);
        // The expectation is worked out after the action, because some rows look up the ID of an
        // object that the action has just made.
        EXPECT_EQ(model.selection(), c.selection(model, opened.library));
        c.check(model, opened.library);
        EXPECT_EQ(opened.undo->undoActionName(), c.undoName);
        // Asked separately from the name, so a step that was recorded without a name is noticed as
        // well.
        EXPECT_EQ(opened.undo->canUndo(), !c.undoName.empty());
        EXPECT_EQ(model.actionError(), c.error);
    }
}

TEST(AppModel, staleSuggestionWaitsForConfirmationAndOtherFailuresReport)
{
    Opened opened;
    auto& model = *opened.model;
    const auto& library = opened.library;
    // The suggestion was made for the old text of this block. Changing the text makes it stale,
    // which is what the next call has to discover.
    model.store().blocks().update(
        library.countBlock().id, std::string("Changed meanwhile."), std::nullopt, false);

    model.acceptSuggestion(library.suggestion());
    // A stale suggestion is kept as a question to the user and is not an error. An unknown one,
    // further down, can only be reported.
    EXPECT_EQ(model.staleSuggestionToConfirm(), library.suggestion());
    EXPECT_EQ(model.actionError(), std::nullopt);

    model.acceptSuggestion("sug_gonegone");
    EXPECT_EQ(model.actionError(), "Not found: sug_gonegone");
}

TEST(AppModel, mcpPortOverrideParsesDecimalPortsOnly)
{
    // A sign is allowed, but the value must lie between 0 and 65535, so "-0" is accepted and "-1"
    // is not. Spaces, trailing letters and hexadecimal are refused as a whole rather than read up
    // to the first bad character. The last number does not fit in 64 bits and must be refused, not
    // wrapped into some valid port.
    const std::pair<const char*, std::optional<std::uint16_t>> cases[] = {
        {"8500", 8500},
        {"+8500", 8500},
        {"0", 0},
        {"-0", 0},
        {"65535", 65535},
        {"70000", std::nullopt},
        {"65536", std::nullopt},
        {"8 500", std::nullopt},
        {"8500a", std::nullopt},
        {"-1", std::nullopt},
        {"+", std::nullopt},
        {"", std::nullopt},
        {" 8500", std::nullopt},
        {"0x20", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& [text, port] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(AppModel::parseMCPPort(text), port);
    }

    AppHome home;
    // Switched off so that these models do not try to open port 8500; only the reading of the
    // variable is tested.
    home.defaults().set("mcpEnabled", false);
    home.environment().set("VELLORY_MCP_PORT", "+8500");
    // The model is a temporary and is gone before the variable changes, and the next one reads the
    // new value while it is made.
    EXPECT_EQ(home.makeModel()->mcpPortOverride(), 8500);
    // A variable that is set but empty counts as no override, not as port 0.
    home.environment().set("VELLORY_MCP_PORT", "");
    EXPECT_EQ(home.makeModel()->mcpPortOverride(), std::nullopt);
}

TEST(AppModel, startsTheMCPServerItOwnsWhenSwitchedOn)
{
    Opened opened;
    auto& server = opened.model->mcp();
    EXPECT_EQ(opened.model->mcpPortOverride(), 0) << "tests ask for any free port";
    // The wait runs the event loop, which lets the start make progress, and it ends as soon as the
    // server is running or after five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.isRunning(); }, 5000));
    // The state tells the port really in use, not the 0 that was asked for.
    EXPECT_NE(server.state().port, 0);

    AppHome off;
    off.defaults().set("mcpEnabled", false);
    auto model = off.makeModel();
    // Gives the event loop time in which a server started by mistake would show itself; checked at
    // once, the state could be stopped merely because nothing had run yet.
    QTest::qWait(50);
    EXPECT_EQ(model->mcp().state(), MCPServer::State::stopped());
}

TEST(AppModel, preferencesThatCannotBeWrittenStayInMemoryAndAreReportedOnce)
{
    AppHome home;
    // A folder cannot be created below a regular file, so writing the settings fails without any
    // change to permissions, which would not stop a test run as root.
    vellory::testing::writeFile(home.path() / "blocked", "a file where the config folder should be");
    home.environment().set("XDG_CONFIG_HOME", (home.path() / "blocked").string());
    home.addProjects({SampleData::project()});

    auto model = home.makeModel();
    ASSERT_TRUE(model->actionError());
    // Only the beginning is compared, because the rest depends on the temporary path and the
    // system's own error text.
    EXPECT_TRUE(model->actionError()->starts_with("Settings are not saved. Could not create the folder "))
        << *model->actionError();
    EXPECT_EQ(home.defaults().string(LibrarySession::lastProjectIDKey), model->projectID()) << "kept in memory";

    // The first report is cleared, and then a new selection makes the model store a preference
    // again. That write cannot succeed either, but the error must not come back.
    model->setActionError(std::nullopt);
    model->setSelection(SidebarItem::section(model->store().projects()[0].sections[0].id));
    EXPECT_EQ(model->actionError(), std::nullopt) << "reported once";
}

TEST(AppModel, itsToolsWorkOnItsStore)
{
    Opened opened;
    auto& model = *opened.model;
    EXPECT_FALSE(model.registry().tools().empty());
    // Counted beforehand and compared as a difference, so entries that are already in the log do
    // not matter.
    const auto before = model.registry().activity().entries().size();
    // A name that no tool has is the simplest call that leaves the library unchanged. It comes
    // back as an error outcome and is still logged.
    const auto outcome = model.registry().outcome("no_such_tool", JSONValue::Object {}, "Claude");
    EXPECT_TRUE(outcome.isError);
    EXPECT_EQ(model.registry().activity().entries().size(), before + 1) << "the call is logged by the model's registry";
    EXPECT_EQ(model.registry().activity().entries().back().tool, "no_such_tool");
}

TEST(AppModel, onlyTheSignInCallbackOpensTheSettingsAndComesToTheFront)
{
    Opened opened;
    auto& model = *opened.model;
    QSignalSpy fronts(&model, &AppModel::frontRequested);
    // The number is how much both counters should grow. Scheme and host are compared without
    // regard to case, as the second row shows, and neither the right scheme with another host nor
    // the right query on another scheme is enough.
    const std::pair<const char*, int> cases[] = {
        {"vellory://signin?code=a&state=b", 1},
        {"VELLORY://SIGNIN?code=a&state=b", 1},
        {"vellory://other?code=a", 0},
        {"https://example.com/signin?code=a&state=b", 0},
        {"", 0},
    };
    for (const auto& [url, raised] : cases) {
        SCOPED_TRACE(url);
        // Both counters keep growing through the loop, so each row compares with the values just
        // before its own call.
        const auto before = model.settingsRequest();
        const auto frontsBefore = fronts.count();
        model.handleOpenURL(url);
        EXPECT_EQ(model.settingsRequest(), before + raised);
        EXPECT_EQ(fronts.count(), frontsBefore + raised);
    }
    EXPECT_FALSE(model.assistant().isSignedIn())
        << "a sign-in this application did not start signs nobody in";
}
