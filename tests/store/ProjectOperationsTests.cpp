/*
 * Checks edits to whole projects: what the store holds afterwards, how the undo step is named, and
 * what a deletion leaves on disk. Most tests run an operation as one task and then read the
 * project afresh. Those that expect no change first save and clear the undo history, so that any
 * trace left must come from the operation. The deletion tests follow the project file into Backups
 * and check that a failed backup or move leaves the project in the library.
 */
#include "export/EffectivePageSetup.h"
#include "model/file/ProjectFile.h"
#include "model/records/PageSetupRules.h"
#include "model/records/ProjectTemplate.h"
#include "model/tree/ProjectTree.h"
#include "platform/UserDefaults.h"
#include "platform/files/FileError.h"
#include "store/LibrarySession.h"
#include "store/OperationsFixture.h"
#include "store/ProjectOperations.h"
#include "store/SectionOperations.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace storetest;
namespace fs = std::filesystem;

namespace {

class ProjectOperationsTest : public OperationsTest {
protected:
    // Keeps the order of the library, so tests can also check where an added or restored project
    // lands.
    std::vector<std::string> projectIDs() const
    {
        std::vector<std::string> ids;
        for (const auto& project : store->projects())
            ids.push_back(project.id);
        return ids;
    }

    // Sorted because a directory is listed in no particular order. The Backups folder must exist,
    // or the iterator throws.
    std::vector<std::string> backupNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.path() / "Backups"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Declared before the user defaults, which take their path from it: members are built in the
    // order of declaration. The folder is separate from the library's own.
    TemporaryFolder settings;
    UserDefaults userDefaults {settings.path() / "app.vellory.Vellory.json"};
};

// Differs from the standard layout, so a stored value can be told from a default.
const SectionLayout pictureLeft {LayoutKind::pictureLeftTextRight, PictureFit::margins, PictureCrop::fit,
    TextPosition::top, LayoutTextAlignment::left};

TEST_F(ProjectOperationsTest, refusalsNameWhatIsMissing)
{
    const std::string missing = "Not found: project prj_cccccccc";
    // The last two rows pass through section lookup instead: an unknown identifier is named alone,
    // and an existing project's identifier is reported as a missing section.
    expectRefusals({
        {"edit", [](LibraryStore& s) { s.library().update("prj_cccccccc", {.title = "x"}, true); }, missing},
        {"art direction",
            [](LibraryStore& s) { s.library().updateArtDirection("prj_cccccccc", {.notes = "x"}); }, missing},
        {"page setup", [](LibraryStore& s) { s.library().setPageSetup("prj_cccccccc", PageSetup {}); },
            missing},
        {"default layout",
            [](LibraryStore& s) {
                s.library().setDefaultLayout(
                    "prj_cccccccc", SectionKind::page, pictureLeft, false, PageSetup {});
            },
            missing},
        {"word target", [](LibraryStore& s) { s.library().setWordTarget("prj_cccccccc", 100); }, missing},
        {"deadline",
            [](LibraryStore& s) {
                s.library().setDeadline("prj_cccccccc", CalendarDay {2025, 1, 1});
            },
            missing},
        {"delete", [](LibraryStore& s) { s.library().remove("prj_cccccccc"); }, missing},
        {"layout of a section no project holds",
            [](LibraryStore& s) { s.sections().setLayout("sec_missing", pictureLeft); },
            "Not found: sec_missing"},
        {"layout by a project ID",
            [](LibraryStore& s) { s.sections().setLayout("prj_aaaaaaaa", pictureLeft); },
            "Not found: section prj_aaaaaaaa"},
    });
}

TEST_F(ProjectOperationsTest, editsStoreWhatIsGivenAsGiven)
{
    store->flushDirty();
    const auto before = store->projects();
    // An update without fields, and a target of zero where none is set, must leave no unsaved
    // project and no undo step.
    step([](LibraryStore& s) { s.library().update("prj_aaaaaaaa", {}, true); });
    step([](LibraryStore& s) { s.library().setWordTarget("prj_aaaaaaaa", 0); });
    expectUntouched(before);

    // Nothing is trimmed or refused: the empty title and the spaces around the synopsis are stored
    // as they are.
    step([](LibraryStore& s) {
        s.library().update(
            "prj_aaaaaaaa", {.title = "", .kind = ProjectKind::shortStories, .synopsis = " Sea. "}, true);
    });
    EXPECT_EQ(undo->undoActionName(), "Edit Project");
    EXPECT_EQ(project().title, "");
    EXPECT_EQ(project().kind, ProjectKind::shortStories);
    EXPECT_EQ(project().synopsis, " Sea. ");

    // Without this the step from the edit above would still be there to undo, and the check below
    // could not show that passing false registers none.
    undo->removeAllActions();
    step([](LibraryStore& s) { s.library().update("prj_aaaaaaaa", {.author = "M. V."}, false); });
    EXPECT_FALSE(undo->canUndo());
    EXPECT_TRUE(store->hasUnsavedChanges());
}

TEST_F(ProjectOperationsTest, wordTargetsBelowOneAndDeadlinesOfNoneRemoveThem)
{
    // One is the lowest target that is kept.
    step([](LibraryStore& s) { s.library().setWordTarget("prj_aaaaaaaa", 1); });
    EXPECT_EQ(undo->undoActionName(), "Set Word Target");
    EXPECT_EQ(project().wordTarget, 1);
    // Zero, a negative number and no value all remove the target. Each pass first sets 80,000, so
    // that there is something to remove.
    for (auto target :
        {std::optional<std::int64_t>(0), std::optional<std::int64_t>(-3), std::optional<std::int64_t>()}) {
        store->library().setWordTarget("prj_aaaaaaaa", 80'000);
        store->library().setWordTarget("prj_aaaaaaaa", target);
        EXPECT_EQ(project().wordTarget, std::nullopt);
    }
    step([](LibraryStore& s) { s.library().setDeadline("prj_aaaaaaaa", CalendarDay {2025, 3, 1}); });
    EXPECT_EQ(undo->undoActionName(), "Set Deadline");
    // The outer parentheses are needed because the macro would otherwise split its arguments at
    // the commas inside the braces.
    EXPECT_EQ(project().deadline, (CalendarDay {2025, 3, 1}));
    store->library().setDeadline("prj_aaaaaaaa", std::nullopt);
    EXPECT_EQ(project().deadline, std::nullopt);
}

// The undo name follows the picture switch whenever the update gives one, even beside other
// fields; without it the general name is used.
TEST_F(ProjectOperationsTest, artDirectionIsNamedByThePictureSwitch)
{
    struct Case {
        ArtDirectionUpdate update;
        std::string actionName;
    };
    // The cases run in order on the same project and build on each other, so the values checked
    // after the loop depend on this order.
    const std::vector<Case> cases {
        {{.notes = "Ink and wash.", .style = "watercolour"}, "Edit Art Direction"},
        {{.notes = "Charcoal.", .pictures = false}, "Turn Off Pictures"},
        {{.shape = PictureShape::square, .pictures = true}, "Turn On Pictures"},
        {{.style = ""}, "Edit Art Direction"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.actionName);
        step([&](LibraryStore& s) { s.library().updateArtDirection("prj_aaaaaaaa", c.update); });
        EXPECT_EQ(undo->undoActionName(), c.actionName);
    }
    // The notes come from the second case, as the later ones give none. The style set by the first
    // is cleared by the empty one in the last, and the shape stays from the third.
    const auto& art = project().artDirection;
    EXPECT_EQ(art.notes, "Charcoal.");
    EXPECT_EQ(art.style, std::nullopt);
    EXPECT_EQ(art.shape, PictureShape::square);
    EXPECT_EQ(art.pictures, true);
}

TEST_F(ProjectOperationsTest, pageSetupsAreStoredNormalised)
{
    PageSetup wild;
    wild.bleedMM = 500;
    wild.margins.top = -3;
    step([&](LibraryStore& s) { s.library().setPageSetup("prj_aaaaaaaa", wild); });
    EXPECT_EQ(undo->undoActionName(), "Change Page Setup");
    // The expected value is worked out by the same rules, so the test repeats none of their
    // limits.
    EXPECT_EQ(project().page, normalized(wild));

    store->flushDirty();
    undo->removeAllActions();
    const auto before = store->projects();
    // The wild values normalise to what is already stored, so setting them again changes nothing.
    // The comparison has to come after normalising for this to hold.
    step([&](LibraryStore& s) { s.library().setPageSetup("prj_aaaaaaaa", wild); });
    expectUntouched(before);
}

TEST_F(ProjectOperationsTest, sectionLayoutsAreStoredAsGivenFlowIncluded)
{
    // For a single section the standard layout is a choice of its own and is stored; only an empty
    // value takes the section's layout away.
    step([](LibraryStore& s) { s.sections().setLayout("sec_one", SectionLayout::standard); });
    EXPECT_EQ(undo->undoActionName(), "Change Layout");
    EXPECT_EQ(findSection(project(), "sec_one")->layout, SectionLayout::standard);
    store->sections().setLayout("sec_one", std::nullopt);
    EXPECT_EQ(findSection(project(), "sec_one")->layout, std::nullopt);
}

TEST_F(ProjectOperationsTest, defaultLayoutsStartFromTheEffectivePageSetup)
{
    // The project must start without a page setup of its own, or the first call could not show
    // that one gets stored.
    ASSERT_FALSE(project().page);
    // The effective setup is worked out before the call and serves as the base for the stored one.
    // An empty layout adds no entry to it, yet the project now has its own page setup.
    step([&](LibraryStore& s) {
        s.library().setDefaultLayout("prj_aaaaaaaa", SectionKind::scene, std::nullopt, false,
            effectivePageSetup(userDefaults, project()));
    });
    EXPECT_EQ(undo->undoActionName(), "Change Default Layout");
    ASSERT_TRUE(project().page);
    EXPECT_TRUE(project().page->layouts.empty());

    store->library().setDefaultLayout(
        "prj_aaaaaaaa", SectionKind::scene, pictureLeft, false, effectivePageSetup(userDefaults, project()));
    EXPECT_EQ(project().page->layouts.at(SectionKind::scene), pictureLeft);
    // As a default, the standard layout is stored by removing the entry for that kind, unlike on a
    // single section, where it is kept.
    store->library().setDefaultLayout("prj_aaaaaaaa", SectionKind::scene, SectionLayout::standard, false,
        effectivePageSetup(userDefaults, project()));
    EXPECT_FALSE(project().page->layouts.contains(SectionKind::scene));
}

TEST_F(ProjectOperationsTest, useForAllClearsOwnLayoutsOfThatKindAtAnyDepth)
{
    // A scene three levels down, under a chapter that has a layout of its own.
    const auto deepScene
        = store->sections().create("prj_aaaaaaaa", "sec_scene", std::nullopt, {.kind = SectionKind::scene});
    // The chapter gets the same layout as the two scenes, so only its kind can spare it from the
    // clearing.
    for (const auto& id : {std::string("sec_scene"), deepScene.id, std::string("sec_two")})
        store->sections().setLayout(id, pictureLeft);
    undo->removeAllActions();

    // Passing true makes the call set the default and clear the scenes' own layouts together, as
    // one undo step.
    step([&](LibraryStore& s) {
        s.library().setDefaultLayout("prj_aaaaaaaa", SectionKind::scene, pictureLeft, true,
            effectivePageSetup(userDefaults, project()));
    });
    EXPECT_EQ(undo->undoActionName(), "Use Layout for All");
    EXPECT_EQ(findSection(project(), "sec_scene")->layout, std::nullopt);
    EXPECT_EQ(findSection(project(), deepScene.id)->layout, std::nullopt);
    // A section of another kind keeps its layout, although one of the cleared scenes lies inside
    // it.
    EXPECT_EQ(findSection(project(), "sec_two")->layout, pictureLeft);
    // One undo is enough to bring back a layout that was cleared along with the change of default.
    undo->undo();
    EXPECT_EQ(findSection(project(), "sec_scene")->layout, pictureLeft);
}

TEST_F(ProjectOperationsTest, templatesAndTheSampleAreAddedWithTodaysProgress)
{
    ProjectTemplate magazine;
    magazine.kind = ProjectKind::magazine;
    magazine.articleCount = 3;
    // Declared outside because the helper that runs the task returns only an error, not the new
    // project.
    Project made;
    step([&](LibraryStore& s) { made = s.library().create("Tides", magazine, "M", "de"); });
    EXPECT_EQ(undo->undoActionName(), "New Project");
    EXPECT_TRUE(made.id.starts_with("prj_"));
    EXPECT_EQ(made.sections.size(), 3u);
    EXPECT_EQ(made.language, "de");
    EXPECT_EQ(made.createdAt, made.updatedAt);
    // The day's progress starts from the words the template brings along, so they do not count as
    // written today.
    ASSERT_EQ(made.progress.size(), 1u);
    EXPECT_EQ(made.progress[0].day, store->today());
    EXPECT_EQ(made.progress[0].startWords, made.wordCount());
    EXPECT_EQ(projectIDs().back(), made.id);

    // Adding the sample twice must give two projects with identifiers of their own.
    const auto first = store->library().addSample();
    const auto second = store->library().addSample();
    EXPECT_NE(first.id, second.id);
    ASSERT_EQ(first.progress.size(), 1u);
    EXPECT_EQ(first.progress[0].startWords, first.wordCount());
    EXPECT_EQ(first.progress[0].endWords, first.wordCount());
}

TEST_F(ProjectOperationsTest, deletingMovesTheFileAsideAndTheFocusOn)
{
    // The session has to exist before the deletion, since the test is about its focus following
    // the change.
    LibrarySession session(*store);
    session.setFocusedProjectID("prj_bbbbbbbb");
    step([](LibraryStore& s) { s.library().remove("prj_bbbbbbbb"); });
    EXPECT_EQ(undo->undoActionName(), "Delete Project");
    EXPECT_EQ(projectIDs(), std::vector<std::string> {"prj_aaaaaaaa"});
    EXPECT_EQ(session.focusedProjectID(), "prj_aaaaaaaa");
    EXPECT_FALSE(fs::exists(projectFile("prj_bbbbbbbb")));
    // The backup and the moved file: within one millisecond "-deleted.json" sorts before ".json", so
    // their order says nothing.
    const auto names = backupNames();
    // Deleting leaves two files: a backup and the project file itself, moved aside.
    ASSERT_EQ(names.size(), 2u);
    // Comparing the two answers for inequality means that exactly one of the names has the ending,
    // whichever comes first.
    EXPECT_NE(names[0].ends_with("-deleted.json"), names[1].ends_with("-deleted.json"))
        << names[0] << " " << names[1];

    undo->undo();
    // The restored project returns to its old place, the second.
    EXPECT_EQ(projectIDs(), (std::vector<std::string> {"prj_aaaaaaaa", "prj_bbbbbbbb"}));
    // The project file was moved away, so the restored project must have one again once changes
    // are saved.
    store->flushDirty();
    EXPECT_TRUE(fs::exists(projectFile("prj_bbbbbbbb")));

    // With the last project gone there is nothing left to focus on.
    store->library().remove("prj_aaaaaaaa");
    store->library().remove("prj_bbbbbbbb");
    EXPECT_EQ(session.focusedProjectID(), std::nullopt);
}

TEST_F(ProjectOperationsTest, aProjectNeverSavedLeavesOnlyItsBackup)
{
    // The sample is removed before any flush, so there is no project file that could be moved
    // aside.
    const auto sample = store->library().addSample();
    store->library().remove(sample.id);
    EXPECT_FALSE(store->findProject(sample.id));
    // Counts only names that start with the sample's identifier, so backups of other projects do
    // not matter.
    std::size_t own = 0;
    for (const auto& name : backupNames())
        own += name.starts_with(sample.id) ? 1 : 0;
    EXPECT_EQ(own, 1u);
    // A later save must not write a file for a project that has been removed.
    store->flushDirty();
    EXPECT_FALSE(fs::exists(projectFile(sample.id)));
}

// When the file cannot be moved aside, forgetting the project would bring it back at the next start
// without the changes waiting to be saved: it stays, unsaved changes and all. Backups lies on
// another file system here (a link into /dev/shm), where a backup can be written but no file
// can be moved to; tests run as root, whom no permission bit stops.
TEST_F(ProjectOperationsTest, aFileThatCannotBeMovedAsideKeepsTheProject)
{
    LibrarySession session(*store);
    struct stat tmp {
    }, shm {};
    // On one file system the move would succeed and the test would prove nothing, so equal device
    // numbers skip it.
    if (::stat(folder.path().c_str(), &tmp) != 0 || ::stat("/dev/shm", &shm) != 0 || tmp.st_dev == shm.st_dev)
        GTEST_SKIP() << "needs /dev/shm on a file system of its own";
    TemporaryFolder elsewhere;
    // The second temporary folder serves only to lend a unique name to the one created under
    // /dev/shm.
    const auto away = fs::path("/dev/shm") / elsewhere.path().filename();
    fs::create_directory(away);
    // The old folder has to go first, because the link takes its name.
    fs::remove_all(folder.path() / "Backups");
    fs::create_directory_symlink(away, folder.path() / "Backups");

    session.setFocusedProjectID("prj_bbbbbbbb");
    // Leaves a change waiting to be saved, which the failed deletion must not lose. The history is
    // cleared next, so that any undo step found afterwards would come from the deletion.
    store->library().update("prj_bbbbbbbb", {.title = "Unsaved"}, true);
    undo->removeAllActions();
    const auto before = store->projects();

    // The exception is caught inside the task, so it does not travel through the queue.
    inTask([&] { EXPECT_THROW(store->library().remove("prj_bbbbbbbb"), FileError); });

    EXPECT_EQ(store->projects(), before);
    // The new title still counts as unsaved, so a later save will write it.
    EXPECT_EQ(store->dirtyProjectIDs(), std::set<std::string> {"prj_bbbbbbbb"});
    EXPECT_EQ(session.focusedProjectID(), "prj_bbbbbbbb");
    EXPECT_FALSE(undo->canUndo());
    EXPECT_TRUE(fs::exists(projectFile("prj_bbbbbbbb")));
    // This folder lies outside the library folder, which holds only a link to it, so it is removed
    // here.
    fs::remove_all(away);
}

// Tests run as root, for whom no permission bit forbids a write: a regular file where the Backups
// folder belongs makes the backup fail as surely as a read-only disk would.
TEST_F(ProjectOperationsTest, withoutABackupNothingIsDeleted)
{
    fs::remove_all(folder.path() / "Backups");
    writeFile(folder.path() / "Backups", "not a folder");
    const auto before = store->projects();

    inTask([&] { EXPECT_THROW(store->library().remove("prj_aaaaaaaa"), FileError); });

    // No edit came before the deletion, so the store must have no unsaved project and nothing to
    // undo.
    expectUntouched(before);
    EXPECT_TRUE(fs::exists(projectFile("prj_aaaaaaaa")));
}

} // namespace
