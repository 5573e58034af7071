#include "StoreTestSupport.h"
#include "model/file/ProjectFile.h"
#include "model/tree/TreePath.h"
#include "platform/UndoManager.h"
#include "store/BlockOperations.h"
#include "store/EntryOperations.h"
#include "store/ProjectOperations.h"
#include "store/ProjectStorage.h"
#include "store/ReviewOperations.h"
#include "store/SectionOperations.h"
#include "store/StoreError.h"
#include "store/internal/StoreLookups.h"

#include <algorithm>
#include <functional>
#include <random>

namespace storetest {

namespace {

std::string describe(const std::optional<ObjectPlace>& place)
{
    if (!place)
        return "nowhere";
    std::string text = "project " + std::to_string(place->projectIndex);
    const auto path = [&](const SectionPath& indexes) {
        for (const auto index : indexes)
            text += "/" + std::to_string(index);
    };
    if (place->section) {
        text += " section ";
        path(*place->section);
    }
    if (place->block) {
        text += " block ";
        path(place->block->section);
        text += " #" + std::to_string(place->block->index);
    }
    if (place->entry)
        text += " entry " + std::to_string(*place->entry);
    return text;
}

struct Objects {
    std::vector<std::string> sections, blocks, comments, suggestions, entries, all;
};

void collect(const CowList<Section>& sections, Objects& objects)
{
    for (const auto& section : sections) {
        objects.sections.push_back(section.id);
        for (const auto& block : section.blocks) {
            objects.blocks.push_back(block.id);
            for (const auto& comment : block.comments)
                objects.comments.push_back(comment.id);
            for (const auto& suggestion : block.suggestions)
                objects.suggestions.push_back(suggestion.id);
        }
        collect(section.children, objects);
    }
}

Objects objectsOf(const std::vector<Project>& projects)
{
    Objects objects;
    for (const auto& project : projects) {
        collect(project.sections, objects);
        for (const auto& entry : project.entries)
            objects.entries.push_back(entry.id);
        objects.all.push_back(project.id);
    }
    for (const auto* list :
        {&objects.sections, &objects.blocks, &objects.comments, &objects.suggestions, &objects.entries})
        objects.all.insert(objects.all.end(), list->begin(), list->end());
    return objects;
}

Project seedProject(std::string title)
{
    auto project = makeProject(std::move(title));
    project.entries.push_back(CodexEntry {.id = IDGen::make("ent"), .name = "Mara"});
    return project;
}

// A library of several projects and a random series of the store's operations on it.
class RandomEdits {
public:
    RandomEdits()
        : store(queue, {seedProject("One"), seedProject("Two"), seedProject("Three")})
    {
        store.setUndoManager(undo);
    }
    // The library in the folder, as it opens.
    explicit RandomEdits(const std::filesystem::path& library)
        : store(queue, ProjectStorage(library))
    {
        store.setUndoManager(undo);
    }

    // Runs one operation, picked at random from the first `choices` (the undoable ones come
    // first), as one undo step; a refusal changes nothing. Returns the operation's number.
    std::size_t step(std::size_t choices)
    {
        const auto objects = objectsOf(store.projects());
        const auto operation = std::uniform_int_distribution<std::size_t>(0, choices - 1)(random);
        // In a task of its own, as the window runs each command: one task is one undo step.
        queue.post([&] {
            try {
                operations[operation](objects);
            } catch (const StoreError&) {
            }
        });
        queue.runPending();
        return operation;
    }

    ManualMainQueue queue;
    LibraryStore store;
    std::shared_ptr<UndoManager> undo = std::make_shared<UndoManager>(queue);
    std::mt19937 random {20261216};

private:
    bool chance(int outOf) { return std::uniform_int_distribution<int>(0, outOf - 1)(random) == 0; }
    std::optional<std::string> pick(const std::vector<std::string>& ids)
    {
        if (ids.empty())
            return std::nullopt;
        return ids[std::uniform_int_distribution<std::size_t>(0, ids.size() - 1)(random)];
    }
    std::int64_t index() { return std::uniform_int_distribution<std::int64_t>(-1, 4)(random); }
    std::string projectID()
    {
        const auto& projects = store.projects();
        return projects[std::uniform_int_distribution<std::size_t>(0, projects.size() - 1)(random)].id;
    }

    using Operation = std::function<void(const Objects&)>;

public:
    const std::vector<Operation> operations {
        [&](const Objects& o) {
            if (auto id = pick(o.blocks))
                store.blocks().update(*id, "Edited " + std::to_string(random()), BlockKind::heading, true);
        },
        [&](const Objects& o) {
            if (auto id = pick(o.sections))
                store.blocks().insert({Block::make(BlockKind::paragraph, "New")}, *id, index());
        },
        [&](const Objects& o) {
            // A block with an identifier another project may hold too.
            const auto id = pick(o.blocks);
            const auto section = pick(o.sections);
            if (id && section)
                store.blocks().insert({Block {.id = *id, .text = "Twin"}}, *section, index());
        },
        [&](const Objects& o) {
            if (auto id = pick(o.blocks))
                store.blocks().split(*id, 2, std::nullopt);
        },
        [&](const Objects& o) {
            if (auto id = pick(o.blocks))
                store.blocks().remove(*id, false);
        },
        [&](const Objects& o) {
            if (auto id = pick(o.blocks))
                store.blocks().move(*id, pick(o.sections), index());
        },
        [&](const Objects& o) {
            store.sections().create(projectID(), chance(2) ? pick(o.sections) : std::nullopt, index(),
                {.title = "Scene", .blocks = {Block::make(BlockKind::paragraph, "Opening")}});
        },
        [&](const Objects& o) {
            if (auto id = pick(o.sections))
                store.sections().move(*id, chance(2) ? pick(o.sections) : std::nullopt, index());
        },
        [&](const Objects& o) {
            if (auto id = pick(o.sections); id && o.sections.size() > 4)
                store.sections().remove(*id);
        },
        [&](const Objects& o) {
            if (auto id = pick(o.sections))
                store.sections().update(*id, {.title = "Renamed " + std::to_string(random())}, true);
        },
        [&](const Objects& o) {
            if (auto id = pick(o.blocks))
                store.review().addComment(*id, "Ann", "A note");
        },
        [&](const Objects& o) {
            if (auto id = pick(o.comments))
                store.review().deleteComment(*id);
        },
        [&](const Objects& o) {
            if (auto id = pick(o.comments))
                store.review().setCommentResolved(*id, true);
        },
        [&](const Objects& o) {
            if (auto id = pick(o.blocks))
                store.review().addSuggestion(*id, "Ann", "Proposed", "Shorter");
        },
        [&](const Objects& o) {
            if (auto id = pick(o.suggestions))
                store.review().reject(*id);
        },
        [&](const Objects&) { store.entries().create(projectID(), {.name = "Harbour"}); },
        [&](const Objects& o) {
            if (auto id = pick(o.entries))
                store.entries().remove(*id);
        },
        [&](const Objects&) {
            store.library().update(projectID(), {.title = "Retitled " + std::to_string(random())}, true);
        },
        [&](const Objects&) {
            // A copy of a project under a new identifier: every object in it is held twice.
            if (store.projects().size() < 5) {
                auto copy = *store.findProject(projectID());
                copy.id = IDGen::make("prj");
                store.library().add(std::move(copy));
            }
        },
        [&](const Objects&) {
            if (store.projects().size() > 2)
                store.library().remove(projectID());
        },
        // Not undoable, and undo and redo themselves.
        [&](const Objects& o) {
            if (auto id = pick(o.blocks))
                store.blocks().setText(*id, "Typed " + std::to_string(random()));
        },
        [&](const Objects&) {
            if (undo->canUndo())
                undo->undo();
        },
        [&](const Objects&) {
            if (undo->canRedo())
                undo->redo();
        },
    };
    static constexpr std::size_t undoable = 20;
};

// The library as undo must bring it back: a project brought back after its deletion comes last,
// and writing progress is never taken back.
std::vector<Project> byID(std::vector<Project> projects)
{
    for (auto& project : projects)
        project.progress = {};
    std::sort(
        projects.begin(), projects.end(), [](const Project& a, const Project& b) { return a.id < b.id; });
    return projects;
}

} // namespace

// Thousands of operations, undos and redos over several projects, some holding objects with the
// same identifiers as others: after each, every lookup through the index answers as a walk
// through every project does.
TEST(ObjectIndex, agreesWithAWalkAfterRandomEditsUndosAndRedos)
{
    RandomEdits edits;
    std::size_t lookups = 0;
    for (int step = 0; step < 2500; ++step) {
        const auto before = objectsOf(edits.store.projects());
        const auto operation = edits.step(edits.operations.size());
        auto ids = objectsOf(edits.store.projects()).all;
        ids.insert(ids.end(), before.all.begin(), before.all.end());
        ids.insert(ids.end(), {"blk_zzzzzzzz", "sec", "noprefix", ""});
        for (const auto& id : ids) {
            const auto indexed = describe(findObject(edits.store, id));
            const auto walked = describe(findObjectByWalk(edits.store.projects(), id));
            ASSERT_EQ(indexed, walked) << "step " << step << ", operation " << operation << ", " << id;
            ++lookups;
        }
    }
    EXPECT_GT(lookups, 100'000u);
}

// A library opened from its folder is indexed from what was gathered as each file was read: there
// too every lookup answers as the walk does, from the start and after random edits, with one
// project's objects held twice and a second file of another project left out.
TEST(ObjectIndex, agreesWithAWalkInALibraryOpenedFromItsFolder)
{
    TemporaryFolder folder;
    ProjectStorage storage(folder.path());
    storage.createFolders();
    auto one = seedProject("One");
    one.sections[0].blocks[1].comments.push_back(Comment {.id = IDGen::make("cmt"), .text = "Whose ferry?"});
    Section second {.id = IDGen::make("sec"), .title = "Landing", .kind = SectionKind::chapter};
    second.blocks.push_back(Block {.id = IDGen::make("blk"), .text = "The harbour was empty."});
    one.sections.push_back(std::move(second));
    auto copyOfOne = one;
    copyOfOne.id = IDGen::make("prj");
    auto two = seedProject("Two");
    for (const auto* project : {&one, &copyOfOne, &two})
        storage.save(*project);
    // Another file holding the second project, laid out otherwise and read before its own file:
    // the file named after the project is the one opened.
    auto otherTwo = two;
    otherTwo.sections = {};
    otherTwo.sections.push_back(Section {.id = IDGen::make("sec"), .title = "Prologue"});
    for (const auto& section : two.sections)
        otherTwo.sections.push_back(section);
    std::ofstream(storage.projectsURL() / "0-two.json") << ProjectFile::write(otherTwo);

    RandomEdits edits(folder.path());
    ASSERT_EQ(edits.store.projects().size(), 3u);
    ASSERT_TRUE(edits.store.loadError());
    const auto expectAgreement = [&](int step) {
        auto ids = objectsOf(edits.store.projects()).all;
        ids.insert(ids.end(), {otherTwo.sections[0].id, "blk_zzzzzzzz"});
        for (const auto& id : ids) {
            ASSERT_EQ(describe(findObject(edits.store, id)), describe(findObjectByWalk(edits.store.projects(), id)))
                << "step " << step << ", " << id;
        }
    };
    expectAgreement(0);
    for (int step = 1; step <= 300; ++step) {
        edits.step(edits.operations.size());
        expectAgreement(step);
    }
}

// Undo steps keep only what an edit changed; undoing every step of a long random series brings
// back each earlier library exactly, and redoing them each later one.
TEST(ProjectRevision, undoAndRedoBringBackEachLibraryExactly)
{
    RandomEdits edits;
    std::vector<std::vector<Project>> libraries {byID(edits.store.projects())};
    for (int step = 0; step < 600; ++step) {
        edits.step(RandomEdits::undoable);
        auto now = byID(edits.store.projects());
        if (now != libraries.back())
            libraries.push_back(std::move(now));
    }
    for (auto at = libraries.size() - 1; at > 0; --at) {
        ASSERT_TRUE(edits.undo->canUndo()) << at;
        edits.queue.post([&] { edits.undo->undo(); });
        edits.queue.runPending();
        ASSERT_TRUE(byID(edits.store.projects()) == libraries[at - 1]) << "undoing step " << at;
    }
    for (std::size_t at = 1; at < libraries.size(); ++at) {
        edits.queue.post([&] { edits.undo->redo(); });
        edits.queue.runPending();
        ASSERT_TRUE(byID(edits.store.projects()) == libraries[at]) << "redoing step " << at;
    }
}

} // namespace storetest
