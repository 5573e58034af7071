/*
 * Exercises creating, editing, moving and deleting sections through store->sections(), on the
 * fixture's small outline: sec_part holds sec_one and sec_two, and sec_two holds sec_scene. Where
 * a call must change nothing, the test copies the projects beforehand, runs the call and compares
 * through expectUntouched. The helper step runs one call as a unit and hands back its failure, if
 * there is one. Deletion reaches furthest: it writes a backup first when the store has storage,
 * releases the beats tied to the deleted sections, and clears the session's focus if the focused
 * section goes.
 */
#include "model/file/ProjectFile.h"
#include "model/tree/ProjectTree.h"
#include "platform/files/FileError.h"
#include "store/LibrarySession.h"
#include "store/OperationsFixture.h"
#include "store/SectionOperations.h"

#include <gtest/gtest.h>

using namespace storetest;
namespace fs = std::filesystem;

namespace {

class SectionOperationsTest : public OperationsTest {
protected:
    // Without a parent ID it lists the top level, otherwise the direct children of that section,
    // in outline order. The parent has to exist, because the lookup's result is dereferenced
    // straight away.
    std::vector<std::string> titlesUnder(const std::optional<std::string>& parentID) const
    {
        std::vector<std::string> titles;
        const auto list = parentID ? findSection(project(), *parentID)->children : project().sections;
        for (const auto& section : list)
            titles.push_back(section.title);
        return titles;
    }

    // Four top-level sections A, B, C, D in place of the part.
    void addFourSiblings()
    {
        // No index is given, so each section goes to the end and the order A, B, C, D results.
        for (auto title : {"A", "B", "C", "D"})
            store->sections().create("prj_aaaaaaaa", std::nullopt, std::nullopt, {.title = title});
        store->sections().remove("sec_part");
        // Clears the steps recorded while setting up, so that an undo in a test reaches the test's
        // own change.
        undo->removeAllActions();
    }

    // Takes the first section with that title, which must exist; tests that rely on it use titles
    // that occur once.
    std::string idOf(std::string_view title) const
    {
        return firstSection(project(), [&](const Section& section) { return section.title == title; })->id;
    }

    // A chain of sections, each inside the one before, under a new top-level section.
    std::string nest(int levels)
    {
        // Starts empty, so the first round creates a top-level section and each later one goes
        // inside its predecessor. levels must be at least 1, or there is no ID to return; the
        // result is the ID of the deepest section.
        std::optional<std::string> parent;
        for (int i = 0; i < levels; ++i)
            parent = store->sections().create("prj_aaaaaaaa", parent, std::nullopt, {.title = "Level"}).id;
        return *parent;
    }
};

TEST_F(SectionOperationsTest, refusalsNameWhatIsMissing)
{
    // Each row holds a label, the call and the exact message. The wording depends on how far the
    // lookup got: when no project holds the ID, the message gives the bare ID, and once a project
    // is known it says "section" before it. A project's own ID leads to the project but to no
    // section in it, hence "section prj_aaaaaaaa".
    expectRefusals({
        {"edit, no project holds the section",
            [](LibraryStore& s) { s.sections().update("sec_missing", {.title = "x"}, true); },
            "Not found: sec_missing"},
        {"word target, no project holds the section",
            [](LibraryStore& s) { s.sections().setWordTarget("sec_missing", 5); }, "Not found: sec_missing"},
        {"title switch, no project holds the section",
            [](LibraryStore& s) { s.sections().setShowTitle("sec_missing", false); },
            "Not found: sec_missing"},
        {"move, no project holds the section",
            [](LibraryStore& s) { s.sections().move("sec_missing", std::nullopt, 0); },
            "Not found: sec_missing"},
        {"delete, no project holds the section", [](LibraryStore& s) { s.sections().remove("sec_missing"); },
            "Not found: sec_missing"},
        {"create in a project that is not there",
            [](LibraryStore& s) { s.sections().create("prj_cccccccc", std::nullopt, std::nullopt, {}); },
            "Not found: project prj_cccccccc"},
        {"create under a parent that is not there",
            [](LibraryStore& s) { s.sections().create("prj_aaaaaaaa", "sec_missing", std::nullopt, {}); },
            "Not found: section sec_missing"},
        {"move under a parent that is not there",
            [](LibraryStore& s) { s.sections().move("sec_one", "sec_missing", 0); },
            "Not found: section sec_missing"},
        {"move under a parent of another project",
            [](LibraryStore& s) { s.sections().move("sec_one", "sec_other", 0); },
            "Not found: section sec_other"},
        {"the project's own ID holds no section",
            [](LibraryStore& s) { s.sections().update("prj_aaaaaaaa", {.title = "x"}, true); },
            "Not found: section prj_aaaaaaaa"},
        {"delete by the project's own ID", [](LibraryStore& s) { s.sections().remove("prj_aaaaaaaa"); },
            "Not found: section prj_aaaaaaaa"},
        {"move into itself", [](LibraryStore& s) { s.sections().move("sec_part", "sec_part", 0); },
            "Cannot move: a section cannot go inside itself"},
        {"move below itself", [](LibraryStore& s) { s.sections().move("sec_part", "sec_scene", 0); },
            "Cannot move: a section cannot go inside itself"},
    });
}

TEST_F(SectionOperationsTest, newSectionKindFollowsTheLastSiblingThenTheParentThenTheProject)
{
    struct Case {
        ProjectKind projectKind;
        std::optional<SectionKind> parentKind; // none: top level of an empty project
        SectionKind expected;
    };
    // The parents in this table have no children, so no sibling can decide and the parent's kind
    // or the project's kind has to. Both can matter together: a chapter gets a scene in a novel
    // but a section in nonfiction, and a part gets a chapter in a novel but a story in a story
    // collection.
    const std::vector<Case> cases {
        {ProjectKind::novel, std::nullopt, SectionKind::chapter},
        {ProjectKind::nonfiction, std::nullopt, SectionKind::chapter},
        {ProjectKind::childrensBook, std::nullopt, SectionKind::page},
        {ProjectKind::magazine, std::nullopt, SectionKind::article},
        {ProjectKind::shortStories, std::nullopt, SectionKind::story},
        {ProjectKind::other, std::nullopt, SectionKind::section},
        {ProjectKind::shortStories, SectionKind::part, SectionKind::story},
        {ProjectKind::novel, SectionKind::part, SectionKind::chapter},
        {ProjectKind::nonfiction, SectionKind::chapter, SectionKind::section},
        {ProjectKind::novel, SectionKind::chapter, SectionKind::scene},
        {ProjectKind::novel, SectionKind::story, SectionKind::scene},
        {ProjectKind::novel, SectionKind::article, SectionKind::scene},
        {ProjectKind::novel, SectionKind::page, SectionKind::section},
        {ProjectKind::novel, SectionKind::spread, SectionKind::section},
        {ProjectKind::novel, SectionKind::scene, SectionKind::section},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.projectKind)) + " / "
            + (c.parentKind ? std::string(rawValue(*c.parentKind)) : "top"));
        // A bare project with just its kind and, where the case asks for one, a single childless
        // parent.
        Project project;
        project.kind = c.projectKind;
        std::optional<std::string> parentID;
        if (c.parentKind) {
            project.sections = {section("sec_parent", {}, {}, *c.parentKind, "Parent")};
            parentID = "sec_parent";
        }
        EXPECT_EQ(SectionOperations::chooseNewKind(project, parentID), c.expected);
    }

    // The last sibling decides, at any position of the new section.
    const auto& sample = project();
    // The top level ends with a part, sec_two ends with a scene and sec_part ends with a chapter,
    // and each new section takes that kind.
    EXPECT_EQ(SectionOperations::chooseNewKind(sample, std::nullopt), SectionKind::part);
    EXPECT_EQ(SectionOperations::chooseNewKind(sample, "sec_two"), SectionKind::scene);
    EXPECT_EQ(SectionOperations::chooseNewKind(sample, "sec_part"), SectionKind::chapter);
    // A parent that is no section falls back to the top level; creating under it then fails.
    EXPECT_EQ(SectionOperations::chooseNewKind(sample, "sec_missing"), SectionKind::part);
}

TEST_F(SectionOperationsTest, createdSectionsGoWhereTheIndexSays)
{
    const auto first = store->sections().create("prj_aaaaaaaa", "sec_two", 0, {.title = "First"});
    EXPECT_EQ(first.kind, SectionKind::scene);
    // When these four are created, the parent holds 2, 3, 4 and 5 sections. -1 counts as the end
    // and not as the front, 3 is exactly the end at that moment, 99 is cut back to the end, and no
    // index also means the end.
    for (auto index : {std::optional<std::int64_t>(-1), std::optional<std::int64_t>(3),
             std::optional<std::int64_t>(99), std::optional<std::int64_t>()})
        store->sections().create("prj_aaaaaaaa", "sec_two", index, {.title = "Last"});
    EXPECT_EQ(titlesUnder("sec_two"),
        (std::vector<std::string> {"First", "Landing", "Last", "Last", "Last", "Last"}));

    const auto made = findSection(project(), first.id);
    // The section returned by create must equal the stored one, so callers can use it without
    // looking it up again.
    EXPECT_EQ(*made, first);
    EXPECT_TRUE(first.id.starts_with("sec_"));
}

TEST_F(SectionOperationsTest, newSectionIsOneUndoStep)
{
    const auto before = project();
    std::string id;
    // Every field is passed in one call, with the kind stated and so not chosen from the siblings.
    // Index 0 puts the section before Part One.
    step([&](LibraryStore& s) {
        id = s.sections()
                 .create("prj_aaaaaaaa", std::nullopt, 0,
                     {.title = "Prologue",
                         .kind = SectionKind::chapter,
                         .status = SectionStatus::idea,
                         .synopsis = "Before.",
                         .blocks = {block("blk_pro", "It began.")}})
                 .id;
    });
    EXPECT_EQ(undo->undoActionName(), "New Section");
    const auto made = *findSection(project(), id);
    EXPECT_EQ(made.status, SectionStatus::idea);
    EXPECT_EQ(made.synopsis, "Before.");
    EXPECT_EQ(made.blocks.size(), 1u);
    EXPECT_EQ(titlesUnder(std::nullopt), (std::vector<std::string> {"Prologue", "Part One"}));

    // A single undo has to remove the section together with its blocks and fields.
    undo->undo();
    EXPECT_EQ(project().sections, before.sections);
}

TEST_F(SectionOperationsTest, movesCountIndexesBeforeTheMove)
{
    addFourSiblings();
    ASSERT_EQ(titlesUnder(std::nullopt), (std::vector<std::string> {"A", "B", "C", "D"}));

    // The index refers to the list with B still in it: in A, B, C, D position 3 is just before D.
    // Once B is taken out it therefore lands at position 2, giving A, C, B, D.
    step([&](LibraryStore& s) { s.sections().move(idOf("B"), std::nullopt, 3); });
    EXPECT_EQ(titlesUnder(std::nullopt), (std::vector<std::string> {"A", "C", "B", "D"}));
    EXPECT_EQ(undo->undoActionName(), "Move Section");
    undo->undo();

    // Moving towards the front needs no such shift: D goes to position 1 and pushes B and C back.
    // The undo above has already restored A, B, C, D.
    store->sections().move(idOf("D"), std::nullopt, 1);
    EXPECT_EQ(titlesUnder(std::nullopt), (std::vector<std::string> {"A", "D", "B", "C"}));
    undo->removeAllActions();
    queue.runPending();

    // Moves that leave the order as it was change nothing.
    store->flushDirty();
    const auto before = store->projects();
    // D now stands at position 1. Index 1 is the gap before it and index 2 the gap after it, so
    // both describe the place it already has.
    for (auto index : {1, 2})
        step([&](LibraryStore& s) { s.sections().move(idOf("D"), std::nullopt, index); });
    expectUntouched(before);
}

TEST_F(SectionOperationsTest, moveUnderAnotherSectionAndBackRestoresTheOutline)
{
    const auto before = project().sections;
    // Once sec_two is away, sec_part holds sec_one alone, so index 1 in the move back is the end
    // of the list and restores the old order.
    store->sections().move("sec_two", "sec_one", 0);
    EXPECT_EQ(*parentID(project(), "sec_two"), "sec_one");
    store->sections().move("sec_two", "sec_part", 1);
    EXPECT_EQ(project().sections, before);
}

TEST_F(SectionOperationsTest, movesAndNewSectionsStopAtTheDeepestNestingAFileHolds)
{
    // The last section of this chain sits at the deepest level allowed, so anything placed inside
    // it would be one level too deep.
    const auto deepest = nest(Section::maximumDepth);
    store->flushDirty();
    undo->removeAllActions();

    // Refused where the project file could no longer be read back.
    auto before = store->projects();
    auto failure
        = step([&](LibraryStore& s) { s.sections().create("prj_aaaaaaaa", deepest, std::nullopt, {}); });
    // The message is read from failure next, so the test must stop here if the call was not
    // refused.
    ASSERT_TRUE(failure);
    EXPECT_EQ(
        failure->message(), "Sections cannot be nested more than 64 levels deep; add this one higher up.");
    expectUntouched(before);

    // sec_scene has no children of its own, so the depth of the new parent alone makes this move
    // fail.
    failure = step([&](LibraryStore& s) { s.sections().move("sec_scene", deepest, 0); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message(), "Cannot move: sections cannot be nested more than 64 levels deep");
    expectUntouched(before);

    // A subtree two levels high fits one level higher up.
    const auto sixtyTwo = *parentID(project(), *parentID(project(), deepest));
    EXPECT_FALSE(step([&](LibraryStore& s) { s.sections().move("sec_two", sixtyTwo, 0); }));
    // Ties the limit to the file format: an outline at full depth must still be readable after it
    // is written.
    EXPECT_NO_THROW(ProjectFile::read(ProjectFile::write(project())));
}

TEST_F(SectionOperationsTest, wordTargetBelowOneRemovesIt)
{
    // 1 is the smallest target that is kept.
    store->sections().setWordTarget("sec_one", 1);
    EXPECT_EQ(findSection(project(), "sec_one")->wordTarget, 1);
    store->sections().setWordTarget("sec_one", 0);
    EXPECT_EQ(findSection(project(), "sec_one")->wordTarget, std::nullopt);
    // A target is set again first, so that the negative value has something to remove.
    store->sections().setWordTarget("sec_one", 2000);
    store->sections().setWordTarget("sec_one", -5);
    EXPECT_EQ(findSection(project(), "sec_one")->wordTarget, std::nullopt);
}

TEST_F(SectionOperationsTest, titleSwitchIsStoredOnlyAgainstTheKindsDefault)
{
    const auto before = store->projects();
    // Titles of this section's kind are printed by default, so asking for true matches the default
    // and must leave the project as it was.
    step([](LibraryStore& s) { s.sections().setShowTitle("sec_one", true); });
    expectUntouched(before);

    step([](LibraryStore& s) { s.sections().setShowTitle("sec_one", false); });
    EXPECT_EQ(undo->undoActionName(), "Hide Title in Export");
    EXPECT_EQ(findSection(project(), "sec_one")->showTitle, false);

    // No value returns to the default. The undo name follows the effect and not the argument:
    // since the title is printed again, the step is called "Print Title in Export".
    step([](LibraryStore& s) { s.sections().setShowTitle("sec_one", std::nullopt); });
    EXPECT_EQ(undo->undoActionName(), "Print Title in Export");
    EXPECT_EQ(findSection(project(), "sec_one")->showTitle, std::nullopt);
}

TEST_F(SectionOperationsTest, editChangesOnlyWhatIsGiven)
{
    const auto before = store->projects();
    // Neither call changes anything: the first gives no field at all, the second gives the title
    // the section already has. Both count as no edit.
    step([](LibraryStore& s) { s.sections().update("sec_one", {}, true); });
    step([](LibraryStore& s) { s.sections().update("sec_one", {.title = "Crossing"}, true); });
    expectUntouched(before);

    step([](LibraryStore& s) {
        // Title is left out here, and the checks below confirm that it keeps its value.
        s.sections().update("sec_one", {.kind = SectionKind::scene, .notes = "Check tides."}, true);
    });
    EXPECT_EQ(undo->undoActionName(), "Edit Section");
    const auto edited = *findSection(project(), "sec_one");
    EXPECT_EQ(edited.title, "Crossing");
    EXPECT_EQ(edited.kind, SectionKind::scene);
    EXPECT_EQ(edited.notes, "Check tides.");

    undo->removeAllActions();
    // With false as the last argument the edit leaves no undo step, but it still has to be saved.
    step([](LibraryStore& s) { s.sections().update("sec_one", {.title = "Quiet"}, false); });
    EXPECT_FALSE(undo->canUndo());
    EXPECT_TRUE(store->hasUnsavedChanges());
}

TEST_F(SectionOperationsTest, deletingAPartTakesItsSubtreeAndUnpinsBeats)
{
    LibrarySession session(*store);
    // The focus is two levels below the section about to be deleted, so checking the deleted ID
    // alone would not be enough to clear it.
    session.setFocusedSectionID("sec_scene");
    std::optional<Section> removed;
    // remove returns the deleted section with its children still in it, here sec_one and sec_two.
    step([&](LibraryStore& s) { removed = s.sections().remove("sec_part"); });

    EXPECT_EQ(undo->undoActionName(), "Delete Section");
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->children.size(), 2u);
    EXPECT_TRUE(project().sections.empty());
    // The beats themselves stay in the plot entry; they lose just their link to a section that no
    // longer exists.
    const auto beats = findEntry(project(), "ent_plot")->beats;
    for (const auto& beat : beats)
        EXPECT_EQ(beat.sectionID, std::nullopt) << beat.id;
    // The open section lay inside the deleted one.
    EXPECT_EQ(session.focusedSectionID(), std::nullopt);

    // One undo has to bring back both the sections and the links of the beats, since the two were
    // changed by the same step.
    undo->undo();
    EXPECT_EQ(project().sections, operationsProject().sections);
    EXPECT_EQ(findEntry(project(), "ent_plot")->beats, findEntry(operationsProject(), "ent_plot")->beats);
}

TEST_F(SectionOperationsTest, deletingAChildLeavesTheFocusOnItsParent)
{
    LibrarySession session(*store);
    session.setFocusedSectionID("sec_two");
    // Deleting something inside the focused section leaves the focus alone. When sec_two itself
    // goes, the focus becomes empty and does not move up to sec_part, which is still there.
    store->sections().remove("sec_scene");
    EXPECT_EQ(session.focusedSectionID(), "sec_two");
    store->sections().remove("sec_two");
    EXPECT_EQ(session.focusedSectionID(), std::nullopt);
}

TEST_F(SectionOperationsTest, deletingWritesABackupOfTheProjectAsItWasFirst)
{
    // This title is never flushed, so it exists in memory alone when the deletion starts. Finding
    // it in the backup shows that the backup is made from the current state and not copied from
    // the older file on disk.
    store->sections().update("sec_one", {.title = "Unsaved title"}, true);
    store->sections().remove("sec_one");

    const auto backups = store->storage()->listBackups("prj_aaaaaaaa");
    ASSERT_EQ(backups.size(), 1u);
    const auto backedUp = ProjectFile::read(readFile(folder.path() / "Backups" / backups[0]));
    EXPECT_EQ(findSection(backedUp, "sec_one")->title, "Unsaved title");
}

// Tests run as root, for whom no permission bit forbids a write: a regular file where the Backups
// folder belongs makes every backup fail as surely as a read-only disk would.
TEST_F(SectionOperationsTest, withoutABackupNothingIsDeleted)
{
    fs::remove_all(folder.path() / "Backups");
    writeFile(folder.path() / "Backups", "not a folder");
    // Leaves nothing unsaved, so the state compared below comes from the refused deletion alone.
    store->flushDirty();
    const auto before = store->projects();

    // The failed backup reaches the caller as a FileError. It has to be thrown before the outline
    // is touched, because the project must still equal the copy taken above. The exception is
    // caught inside the task and does not pass through inTask.
    inTask([&] { EXPECT_THROW(store->sections().remove("sec_one"), FileError); });

    expectUntouched(before);
}

TEST_F(SectionOperationsTest, deletingInMemoryNeedsNoBackup)
{
    // This store is built from a list of projects and has no folder to put a backup in, so the
    // deletion must go ahead without one.
    LibraryStore memory(queue, std::vector<Project> {operationsProject()});
    const auto removed = memory.sections().remove("sec_one");
    EXPECT_EQ(removed.id, "sec_one");
    EXPECT_FALSE(findSection(memory.projects()[0], "sec_one"));
}

} // namespace
