/*
 * Drives a LibraryStore's entry operations (create, update, remove, link, relate, add image) on
 * the fixture's project and checks what ends up stored. An operation usually goes through step,
 * after which the test reads the project back and compares it, often together with the undo
 * manager's action name. Refused operations are matched by their exact message. For calls that
 * must change nothing, a copy of the projects is taken after flushDirty and handed to
 * expectUntouched. Store, undo manager and folder are shared within a test, so later steps build
 * on the edits of earlier ones.
 */
#include "model/file/ProjectFile.h"
#include "model/tree/ProjectTree.h"
#include "pictures/PictureAssetName.h"
#include "platform/files/FileError.h"
#include "store/EntryOperations.h"
#include "store/LibrarySession.h"
#include "store/OperationsFixture.h"
#include "store/ProjectOperations.h"
#include "support/FieldWalk.h"

#include <gtest/gtest.h>

using namespace storetest;
namespace fs = std::filesystem;

namespace {

// The lookups return copies, so a value read before an operation can still be compared after it.
// They dereference the result without a check: the ID must exist, and a test that expects an entry
// to be gone calls findEntry itself.
class EntryOperationsTest : public OperationsTest {
protected:
    CodexEntry entryNamed(std::string_view id) const { return *findEntry(project(), id); }
    Section sectionNamed(std::string_view id) const { return *findSection(project(), id); }
    // For tests that add a second project; entryNamed looks in the fixture's default project
    // alone.
    CodexEntry entryNamed2(std::string_view projectID, std::string_view id) const
    {
        return *findEntry(project(projectID), id);
    }
};

TEST_F(EntryOperationsTest, refusalsNameWhatIsMissing)
{
    // The list is captured by value because the returned operation runs after this helper's
    // parameter has gone.
    const auto relations = [](std::vector<EntryRelation> relations) {
        return [relations](LibraryStore& s) {
            s.entries().update("ent_mara", EntryUpdate().set<&CodexEntry::relations>(relations), true);
        };
    };
    // Two kinds of wrong ID get different messages. An ID nothing carries is reported bare, as
    // "Not found: ent_missing", while the ID of an existing project used as an entry is reported
    // with the kind that was wanted, as "Not found: entry prj_aaaaaaaa".
    expectRefusals({
        {"create in a project that is not there",
            [](LibraryStore& s) { s.entries().create("prj_cccccccc", {}); },
            "Not found: project prj_cccccccc"},
        {"create with a beat in another project's section",
            [](LibraryStore& s) {
                s.entries().create("prj_aaaaaaaa", {.beats = {PlotBeat {"bt_x", "x", "sec_other"}}});
            },
            "Not found: section sec_other in the entry's project"},
        {"edit an entry no project holds",
            [](LibraryStore& s) {
                s.entries().update("ent_missing", EntryUpdate().set<&CodexEntry::name>("x"), true);
            },
            "Not found: ent_missing"},
        {"edit by a project ID",
            [](LibraryStore& s) {
                s.entries().update("prj_aaaaaaaa", EntryUpdate().set<&CodexEntry::name>("x"), true);
            },
            "Not found: entry prj_aaaaaaaa"},
        {"a bad beat is reported before a bad relation",
            [](LibraryStore& s) {
                // Both lists are bad here: the beat names a missing section and the relation
                // points back at ent_mara. One message comes out, so the expected text fixes the
                // order of the checks.
                s.entries().update("ent_mara",
                    EntryUpdate()
                        .set<&CodexEntry::beats>(std::vector {PlotBeat {"bt_x", "x", "sec_missing"}})
                        .set<&CodexEntry::relations>(std::vector {EntryRelation {"rel_x", "ent_mara", ""}}),
                    true);
            },
            "Not found: section sec_missing in the entry's project"},
        {"relation to itself", relations({EntryRelation {"rel_x", "ent_mara", "self"}}),
            "An entry cannot be related to itself."},
        {"relation to an entry of another project",
            relations({EntryRelation {"rel_x", "ent_other", "knows"}}),
            "Not found: entry ent_other in the same project"},
        {"image with a name that is not ours",
            [](LibraryStore& s) {
                // The refusal quotes the name unchanged, and it comes from an update, where no
                // picture bytes are at hand: the name by itself decides.
                s.entries().update("ent_mara",
                    EntryUpdate().set<&CodexEntry::images>(
                        std::vector {EntryImage {"img_x", "../../etc/passwd", ""}}),
                    true);
            },
            "The image file \"../../etc/passwd\" is not a picture stored in this library; add the picture to "
            "the "
            "entry instead."},
        {"delete", [](LibraryStore& s) { s.entries().remove("ent_missing"); }, "Not found: ent_missing"},
        {"delete by a project ID", [](LibraryStore& s) { s.entries().remove("prj_aaaaaaaa"); },
            "Not found: entry prj_aaaaaaaa"},
        {"link to a section of another project",
            [](LibraryStore& s) { s.entries().setLinked("ent_mara", "sec_other", true); },
            "Not found: section sec_other in the entry's project"},
        {"link a whole list, one missing",
            [](LibraryStore& s) {
                // sec_one exists and comes first, so this passes only if the IDs after a good one
                // are checked too.
                s.entries().link("ent_harbour", {"sec_one", "sec_missing"});
            },
            "Not found: section sec_missing in the entry's project"},
        {"dismiss in a section that is not there",
            [](LibraryStore& s) { s.entries().setLinkDismissed("ent_mara", "sec_missing", true); },
            "Not found: section sec_missing in the entry's project"},
        {"relate to itself", [](LibraryStore& s) { s.entries().relate("ent_mara", "ent_mara", "self"); },
            "An entry cannot be related to itself."},
        {"relate to another project's entry",
            [](LibraryStore& s) { s.entries().relate("ent_mara", "ent_other", "x"); },
            "Not found: entry ent_other in the same project"},
        {"relate an entry no project holds",
            [](LibraryStore& s) { s.entries().relate("ent_missing", "ent_mara", "x"); },
            "Not found: ent_missing"},
        {"relate by a project ID",
            [](LibraryStore& s) { s.entries().relate("prj_aaaaaaaa", "ent_mara", "x"); },
            "Not found: entry prj_aaaaaaaa"},
        {"image for an entry no project holds",
            [](LibraryStore& s) { s.entries().addImage("ent_missing", onePixelPNG, "png", ""); },
            "Not found: ent_missing"},
        {"image by a project ID",
            [](LibraryStore& s) { s.entries().addImage("prj_aaaaaaaa", onePixelPNG, "png", ""); },
            "Not found: entry prj_aaaaaaaa"},
        {"image with an extension that is no picture's",
            [](LibraryStore& s) { s.entries().addImage("ent_mara", onePixelPNG, "bmp", ""); },
            "Only images can be added (gif, heic, jpeg, jpg, png, tif, tiff, webp), not .bmp."},
        {"text named as a picture",
            [](LibraryStore& s) {
                // "png" is an accepted extension, so the call gets past the extension check and
                // the bytes themselves must cause the refusal.
                const std::string text = "Not a picture at all.";
                s.entries().addImage(
                    "ent_mara", std::vector<std::uint8_t>(text.begin(), text.end()), "png", "");
            },
            "The file is not a picture Vellory can read."},
        {"a picture over the limit, judged by its size before its bytes",
            [](LibraryStore& s) {
                // 26 * 1024 * 1024 is 27,262,976 zero bytes, 1 MB over the limit. Zeros are no
                // picture either, so if the content were looked at first the message would be the
                // one of the row above.
                s.entries().addImage("ent_mara", std::vector<std::uint8_t>(26 * 1024 * 1024), "png", "");
            },
            "The image is 26 MB; the limit is 25 MB."},
    });
    // The refused pictures above must not even have created the folder for assets.
    EXPECT_FALSE(fs::exists(folder.path() / "Assets"));

    // A store built without a ProjectStorage has nowhere to put pictures. The second pair shows
    // that a missing entry is reported ahead of the missing folder.
    LibraryStore memory(queue, std::vector<Project> {operationsProject()});
    for (const auto& [entryID, message] : std::vector<std::pair<std::string, std::string>> {
             {"ent_mara", "Images need a library folder; this library is in memory."},
             {"ent_missing", "Not found: ent_missing"}}) {
        try {
            memory.entries().addImage(entryID, onePixelPNG, "png", "");
            // Reached only when addImage returns normally; without it, a call that throws nothing
            // would pass unnoticed.
            ADD_FAILURE() << "an image was stored in memory";
        } catch (const StoreError& error) {
            EXPECT_EQ(error.message(), message);
        }
    }
}

// A beat counts as unchanged when its ID and its section both match a stored beat; its text and
// its place in the list do not matter. So bt_gone with sec_gone passes even with the text
// "Found.", while bt_copy with sec_gone is refused, because no stored beat has that ID with that
// section.
TEST_F(EntryOperationsTest, onlyNewOrChangedBeatsMustNameASectionThatExists)
{
    // A beat naming a section that has gone, as a hand-edited file may hold.
    auto handEdited = operationsProject();
    // The comparison reads through the const index operator; the non-const one is used just for
    // the entry being written.
    for (std::size_t i = 0; i < handEdited.entries.size(); ++i)
        if (std::as_const(handEdited.entries)[i].id == "ent_mara")
            handEdited.entries[i].beats = {PlotBeat {"bt_gone", "Lost.", "sec_gone"}};
    const TemporaryFolder library;
    // The dangling beat is part of the projects the store starts with, so it gets in without
    // passing through update and its checks.
    store = std::make_unique<LibraryStore>(queue, ProjectStorage(library.path()), std::vector<Project> {handEdited});
    // This is a new store object, so it has to be given the undo manager itself.
    store->setUndoManager(undo);
    const PlotBeat gone {"bt_gone", "Lost.", "sec_gone"};
    const PlotBeat landed {"bt_land", "Landed.", "sec_scene"};
    const auto beats = [](std::vector<PlotBeat> beats) {
        return [beats](LibraryStore& s) {
            s.entries().update("ent_mara", EntryUpdate().set<&CodexEntry::beats>(beats), true);
        };
    };
    // A refusal of nullopt means that the update must succeed and store the beats exactly as
    // listed.
    const struct {
        const char* what;
        std::vector<PlotBeat> beats;
        std::optional<std::string> refusal;
    } cases[] = {
        {"a new beat beside the dangling one", {gone, landed}, std::nullopt},
        {"the dangling beat moved after another", {landed, gone}, std::nullopt},
        {"the dangling beat's text edited", {landed, PlotBeat {"bt_gone", "Found.", "sec_gone"}}, std::nullopt},
        {"a new beat naming a missing section", {gone, PlotBeat {"bt_new", "New.", "sec_missing"}},
            "Not found: section sec_missing in the entry's project"},
        {"the dangling beat given another missing section", {PlotBeat {"bt_gone", "Lost.", "sec_other"}},
            "Not found: section sec_other in the entry's project"},
        {"a beat of another id taking the dangling section", {PlotBeat {"bt_copy", "Lost.", "sec_gone"}},
            "Not found: section sec_gone in the entry's project"},
    };
    // The cases share one store and run in order. The three accepted ones all keep bt_gone on
    // sec_gone, and the refused ones change nothing, so the dangling beat is still stored when the
    // later cases are compared with it.
    for (const auto& beatCase : cases) {
        SCOPED_TRACE(beatCase.what);
        const auto before = entryNamed("ent_mara").beats;
        const auto failure = step(beats(beatCase.beats));
        if (beatCase.refusal) {
            ASSERT_TRUE(failure.has_value());
            EXPECT_EQ(failure->message(), *beatCase.refusal);
            EXPECT_EQ(entryNamed("ent_mara").beats, before);
        } else {
            // The streamed message is evaluated only when the expectation fails, which is when
            // failure holds a value, so the dereference is valid.
            EXPECT_FALSE(failure.has_value()) << failure->message();
            EXPECT_EQ(entryNamed("ent_mara").beats, beatCase.beats);
        }
    }
    // Before its folder goes.
    store.reset();
}

TEST_F(EntryOperationsTest, newEntriesGoLastAsGiven)
{
    // Filled inside the step so that the returned entry can be compared with the stored one. The
    // spaces around the name must survive, and a beat without a section is accepted beside one
    // that names sec_two.
    CodexEntry made;
    step([&](LibraryStore& s) {
        made = s.entries().create("prj_aaaaaaaa",
            {.kind = EntryKind::item,
                .name = " Lantern ",
                .aliases = {"lamp"},
                .beats
                = {PlotBeat {"bt_lit", "Lit.", "sec_two"}, PlotBeat {"bt_out", "Out.", std::nullopt}}});
    });
    EXPECT_EQ(undo->undoActionName(), "New Entry");
    EXPECT_TRUE(made.id.starts_with("ent_"));
    EXPECT_EQ(made.name, " Lantern ");
    EXPECT_EQ(project().entries.back(), made);
}

// Ada, differing from Mara in every field, with relations and pictures the store takes.
CodexEntry everyFieldChanged(const CodexEntry& entry)
{
    auto changed = entry;
    vellory::testing::forEachField<CodexEntry>(
        [&](const auto& field) { changed.*field.member = vellory::testing::changed(entry.*field.member); });
    // These two lists are checked by the store, so the generic changed values are replaced.
    // ent_plot is an entry of the same project, and the file name has the form of an asset name:
    // as many letters as a hash has, then ".png". No such picture needs to be stored for the
    // update to pass.
    changed.relations = {EntryRelation {"rel_plot", "ent_plot", "drives"}};
    changed.images = {EntryImage {"img_ada", std::string(pictureAssetHashLength, 'a') + ".png", "Ada"}};
    return changed;
}

// Each field of an entry but its identifier goes through an update alone, and through creating
// one: a field the update does not carry would be taken for no change and dropped.
TEST_F(EntryOperationsTest, everyFieldReachesTheStoredEntry)
{
    const auto mara = entryNamed("ent_mara");
    const auto ada = everyFieldChanged(mara);
    vellory::testing::forEachField<CodexEntry>([&](const auto& field) {
        EntryUpdate update;
        if (field.key == "id") {
            // The identifier cannot be carried by an update: setFrom reports false for it. The
            // return ends this field's turn, not the test.
            EXPECT_FALSE(update.setFrom(field.key, ada));
            return;
        }
        ASSERT_TRUE(update.setFrom(field.key, ada)) << field.key;
        // Emptied for each field, so the action name checked below can come only from this field's
        // update.
        undo->removeAllActions();
        // Read again for each field because the edits pile up: by the third update the entry
        // already holds two changed fields, and the expected value is that state plus one more.
        const auto before = entryNamed("ent_mara");
        step([&](LibraryStore& s) { s.entries().update("ent_mara", std::move(update), true); });
        auto expected = before;
        expected.*field.member = ada.*field.member;
        EXPECT_EQ(entryNamed("ent_mara"), expected) << field.key;
        // Guards the test itself. If the changed value equalled the old one, the comparison above
        // would hold even for an update that did nothing.
        EXPECT_FALSE(entryNamed("ent_mara") == before) << field.key;
        EXPECT_EQ(undo->undoActionName(), "Edit Entry") << field.key;
    });

    CodexEntry made;
    step([&](LibraryStore& s) { made = s.entries().create("prj_aaaaaaaa", ada); });
    auto expected = ada;
    // The store gives a new entry an ID of its own and ignores the one passed in, so this is the
    // one field that may differ.
    expected.id = made.id;
    EXPECT_NE(made.id, ada.id);
    EXPECT_EQ(project().entries.back(), expected);
}

TEST_F(EntryOperationsTest, editsChangeOnlyWhatIsGiven)
{
    store->flushDirty();
    const auto before = store->projects();
    // An update with no fields and one that sets the name it already has must both count as no
    // change.
    step([](LibraryStore& s) { s.entries().update("ent_mara", EntryUpdate(), true); });
    step([](LibraryStore& s) {
        s.entries().update("ent_mara", EntryUpdate().set<&CodexEntry::name>("Mara Venn"), true);
    });
    expectUntouched(before);

    step([](LibraryStore& s) {
        s.entries().update("ent_mara",
            EntryUpdate().set<&CodexEntry::summary>("Pilot.").set<&CodexEntry::body>("Long."), true);
    });
    EXPECT_EQ(undo->undoActionName(), "Edit Entry");
    EXPECT_EQ(entryNamed("ent_mara").summary, "Pilot.");
    EXPECT_EQ(entryNamed("ent_mara").name, "Mara Venn");

    undo->removeAllActions();
    // The last argument decides whether the edit can be undone. With false nothing is put on the
    // undo stack, emptied just before, but the change still has to be saved.
    step([](LibraryStore& s) {
        s.entries().update("ent_mara", EntryUpdate().set<&CodexEntry::name>("Mara"), false);
    });
    EXPECT_FALSE(undo->canUndo());
    EXPECT_TRUE(store->hasUnsavedChanges());
}

// A relation whose target has gone (a hand-edited file, a project merged by hand) must not lock the
// entry: it can stay while others are added, and it can be removed.
TEST_F(EntryOperationsTest, aDanglingRelationLocksNothing)
{
    auto damaged = operationsProject();
    damaged.id = "prj_cccccccc";
    // Entry operations find an entry by ID without being told the project, so the copy's IDs must
    // differ from the originals: ent_mara becomes ent_mara_c.
    for (auto& entry : damaged.entries.mutableItems())
        entry.id += "_c";
    damaged.entries[0].relations = {EntryRelation {"rel_gone", "ent_gone", "owes"}};
    // The copied sections would otherwise repeat the section IDs of the first project.
    damaged.sections = {};
    store->library().add(damaged);

    const auto added = store->entries().relate("ent_mara_c", "ent_harbour_c", "works at");
    EXPECT_EQ(entryNamed2(damaged.id, "ent_mara_c").relations.size(), 2u);

    // Relabelling the dangling one is a change, and is checked.
    EXPECT_THROW(store->entries().relate("ent_mara_c", "ent_gone", "forgave"), StoreError);

    // The new list leaves out rel_gone, which is how a relation is removed; the one that stays is
    // passed back as relate returned it.
    store->entries().update(
        "ent_mara_c", EntryUpdate().set<&CodexEntry::relations>(std::vector {added}), true);
    EXPECT_EQ(entryNamed2(damaged.id, "ent_mara_c").relations, std::vector {added});
}

TEST_F(EntryOperationsTest, relatingAgainRelabelsTheSameRelation)
{
    const auto first = store->entries().relate("ent_mara", "ent_plot", "drives");
    EXPECT_TRUE(first.id.starts_with("rel_"));
    store->flushDirty();
    undo->removeAllActions();
    const auto before = store->projects();
    EntryRelation again;
    // Same target and same label: the stored relation comes back with its ID, and nothing is
    // changed.
    step([&](LibraryStore& s) { again = s.entries().relate("ent_mara", "ent_plot", "drives"); });
    EXPECT_EQ(again, first);
    expectUntouched(before);

    // The target identifies the relation. ent_mara is already related to ent_harbour as
    // rel_harbour, so a new label keeps that ID and its place at the front instead of adding a
    // second relation.
    step([&](LibraryStore& s) { again = s.entries().relate("ent_mara", "ent_harbour", "left"); });
    EXPECT_EQ(undo->undoActionName(), "Edit Entry");
    EXPECT_EQ(again.id, "rel_harbour");
    EXPECT_EQ(entryNamed("ent_mara").relations.front().label, "left");
}

TEST_F(EntryOperationsTest, linksAndDismissalsKeepTheirOwnLists)
{
    store->entries().setLinkDismissed("ent_harbour", "sec_two", true);
    // Linking takes back an earlier dismissal, so the entry moves from one list to the other.
    step([](LibraryStore& s) { s.entries().setLinked("ent_harbour", "sec_two", true); });
    EXPECT_EQ(undo->undoActionName(), "Link Entry");
    EXPECT_EQ(sectionNamed("sec_two").entryIDs, std::vector<std::string> {"ent_harbour"});
    EXPECT_TRUE(sectionNamed("sec_two").dismissedEntryIDs.empty());

    // Dismissing does not unlink, so the entry is now in both lists. Unlinking then takes it out
    // of entryIDs and leaves the dismissal alone.
    store->entries().setLinkDismissed("ent_harbour", "sec_two", true);
    step([](LibraryStore& s) { s.entries().setLinked("ent_harbour", "sec_two", false); });
    EXPECT_EQ(undo->undoActionName(), "Unlink Entry");
    EXPECT_TRUE(sectionNamed("sec_two").entryIDs.empty());
    EXPECT_EQ(sectionNamed("sec_two").dismissedEntryIDs, std::vector<std::string> {"ent_harbour"});

    step([](LibraryStore& s) { s.entries().setLinkDismissed("ent_mara", "sec_one", true); });
    EXPECT_EQ(undo->undoActionName(), "Dismiss Suggested Link");
    EXPECT_EQ(sectionNamed("sec_one").entryIDs, std::vector<std::string> {"ent_mara"});
    step([](LibraryStore& s) { s.entries().setLinkDismissed("ent_mara", "sec_one", false); });
    EXPECT_EQ(undo->undoActionName(), "Restore Suggested Link");

    step([](LibraryStore& s) { s.entries().link("ent_plot", {"sec_one", "sec_scene"}); });
    EXPECT_EQ(sectionNamed("sec_scene").entryIDs, std::vector<std::string> {"ent_plot"});
    store->flushDirty();
    undo->removeAllActions();
    const auto before = store->projects();
    // An empty list of sections is accepted and changes nothing.
    step([](LibraryStore& s) { s.entries().link("ent_plot", {}); });
    expectUntouched(before);
}

TEST_F(EntryOperationsTest, deletingAnEntryTakesItsLinksAndTheRelationsToIt)
{
    // Set up before the deletion, so that it can be seen to drop its focus when the focused entry
    // goes.
    LibrarySession session(*store);
    // The setup puts ent_harbour wherever an entry can be referred to: a relation, a dismissal and
    // a link. Each sits where something else should survive or the list should end up empty:
    // ent_plot keeps its relation to ent_mara, and sec_one keeps its link to ent_mara.
    store->entries().relate("ent_plot", "ent_harbour", "ends at");
    store->entries().relate("ent_plot", "ent_mara", "follows");
    store->entries().setLinkDismissed("ent_harbour", "sec_scene", true);
    store->entries().setLinked("ent_harbour", "sec_one", true);
    session.setFocusedEntryID("ent_harbour");
    undo->removeAllActions();
    const auto before = project();

    step([](LibraryStore& s) { s.entries().remove("ent_harbour"); });
    EXPECT_EQ(undo->undoActionName(), "Delete Entry");
    EXPECT_FALSE(findEntry(project(), "ent_harbour"));
    EXPECT_EQ(sectionNamed("sec_one").entryIDs, std::vector<std::string> {"ent_mara"});
    EXPECT_TRUE(sectionNamed("sec_scene").dismissedEntryIDs.empty());
    EXPECT_TRUE(entryNamed("ent_mara").relations.empty());
    ASSERT_EQ(entryNamed("ent_plot").relations.size(), 1u);
    EXPECT_EQ(entryNamed("ent_plot").relations[0].targetID, "ent_mara");
    EXPECT_EQ(session.focusedEntryID(), std::nullopt);

    // Undo brings back the entry with its links, dismissals and relations, but not the focus,
    // which belongs to the session and not to the project.
    undo->undo();
    EXPECT_EQ(project().entries, before.entries);
    EXPECT_EQ(project().sections, before.sections);
    EXPECT_EQ(session.focusedEntryID(), std::nullopt);

    // The deletion made exactly one backup, and it still contains the entry, so it was written
    // from the state before the removal.
    const auto backups = store->storage()->listBackups("prj_aaaaaaaa");
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_TRUE(
        findEntry(ProjectFile::read(readFile(folder.path() / "Backups" / backups[0])), "ent_harbour"));
}

// Tests run as root, for whom no permission bit forbids a write: a regular file where the Backups
// folder belongs makes the backup fail as surely as a read-only disk would.
TEST_F(EntryOperationsTest, withoutABackupNothingIsDeleted)
{
    fs::remove_all(folder.path() / "Backups");
    writeFile(folder.path() / "Backups", "not a folder");
    store->flushDirty();
    const auto before = store->projects();

    // The failed backup reaches the caller as a FileError. Since the project is then unchanged,
    // the backup has to come before any part of the deletion.
    inTask([&] { EXPECT_THROW(store->entries().remove("ent_mara"), FileError); });

    expectUntouched(before);
}

TEST_F(EntryOperationsTest, imagesAreStoredAsAssetsAndStayWhenUndone)
{
    EntryImage image;
    step([&](LibraryStore& s) {
        // The extension is given in capitals and ends up in lower case in the file name.
        image = s.entries().addImage("ent_mara", onePixelGIF, "GIF", "At the wheel");
    });
    EXPECT_EQ(undo->undoActionName(), "Add Image");
    EXPECT_TRUE(image.id.starts_with("img_"));
    EXPECT_TRUE(image.file.ends_with(".gif"));
    EXPECT_EQ(entryNamed("ent_mara").images, std::vector {image});
    const auto file = store->resolveAssetURL(image, "prj_aaaaaaaa");
    ASSERT_TRUE(file);
    EXPECT_EQ(*file, folder.path() / "Assets" / "prj_aaaaaaaa" / image.file);

    // Undo takes the image off the entry but leaves its file, which is why the same file name can
    // be written back below under another image ID.
    undo->undo();
    EXPECT_TRUE(entryNamed("ent_mara").images.empty());
    EXPECT_TRUE(fs::exists(*file));

    // Images of ours can be written back; the caption is the author's.
    store->entries().update("ent_mara",
        EntryUpdate().set<&CodexEntry::images>(std::vector {EntryImage {"img_again", image.file, "Again"}}),
        true);
    EXPECT_EQ(entryNamed("ent_mara").images.size(), 1u);
}

// The caller's extension names the asset, so "tif" and "tiff" both make names of ours; every one of
// them can be written back, onto another entry too.
TEST_F(EntryOperationsTest, everyAssetNameTheStoreMakesCanBeWrittenBack)
{
    for (const auto* extension : {"tif", "tiff", "JPEG", "png"}) {
        SCOPED_TRACE(extension);
        EntryImage image;
        // The same PNG bytes are used with each extension, so the extension is not held against
        // the content. Pictures pile up on ent_mara, while the list of ent_harbour is replaced
        // each round and its first image is the current one.
        step([&](LibraryStore& s) { image = s.entries().addImage("ent_mara", onePixelPNG, extension, ""); });
        const auto failure = step([&](LibraryStore& s) {
            s.entries().update("ent_harbour",
                EntryUpdate().set<&CodexEntry::images>(std::vector {EntryImage {"img_copy", image.file, ""}}),
                true);
        });
        EXPECT_FALSE(failure) << failure->message();
        EXPECT_EQ(entryNamed("ent_harbour").images.at(0).file, image.file);
        EXPECT_TRUE(store->resolveAssetURL(image, "prj_aaaaaaaa"));
    }
}

} // namespace
