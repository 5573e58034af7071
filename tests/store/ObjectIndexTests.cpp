/*
 * Compares the store's indexed object lookup with a plain walk through the projects while one long
 * random sequence of edits runs. Each step records the identifiers in the store, runs one
 * operation drawn from a table, drains the queue, and then looks up the identifiers from before
 * and after the step both ways. Both answers are turned into text and must be equal. Identifiers
 * from before the step are kept so that an object just deleted is looked up too, which shows an
 * index entry that outlived its object.
 */
#include "StoreTestSupport.h"
#include "model/tree/TreePath.h"
#include "platform/UndoManager.h"
#include "store/StoreError.h"
#include "store/internal/StoreLookups.h"

#include <functional>
#include <random>

namespace storetest {

namespace {

// Turns a place into text, so that one string comparison covers all its parts and a failure prints
// both places readably. A block at index 2 of the section with path 1, 0 in the first project
// gives "project 0 block /1/0 #2".
std::string describe(const std::optional<ObjectPlace>& place)
{
    // An identifier that neither lookup finds compares equal as "nowhere"; one that only one of
    // them finds fails.
    if (!place)
        return "nowhere";
    std::string text = "project " + std::to_string(place->projectIndex);
    const auto path = [&](const SectionPath& indexes) {
        for (const auto index : indexes)
            text += "/" + std::to_string(index);
    };
    // The parts are tested independently, not as alternatives, so a place with one part too many
    // also reads differently.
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

// Identifiers by kind, with repeats kept: one held by two projects appears twice. Only the
// combined list holds project identifiers.
struct Objects {
    std::vector<std::string> sections, blocks, comments, suggestions, entries, all;
};

// Appends to the lists it is given and calls itself for child sections, so nested objects are
// gathered at any depth.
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

// Takes copies of the identifiers, so the result stays valid while an operation changes the
// projects it was read from.
Objects objectsOf(const std::vector<Project>& projects)
{
    Objects objects;
    for (const auto& project : projects) {
        collect(project.sections, objects);
        for (const auto& entry : project.entries)
            objects.entries.push_back(entry.id);
        objects.all.push_back(project.id);
    }
    // Runs after the loop over the projects, when the lists by kind are complete. The pointers
    // avoid copying each list just to iterate.
    for (const auto* list :
        {&objects.sections, &objects.blocks, &objects.comments, &objects.suggestions, &objects.entries})
        objects.all.insert(objects.all.end(), list->begin(), list->end());
    return objects;
}

// The entry gives the operation that deletes entries something to pick from the first step on.
Project seedProject(std::string title)
{
    auto project = makeProject(std::move(title));
    project.entries.push_back(CodexEntry {.id = IDGen::make("ent"), .name = "Mara"});
    return project;
}

} // namespace

// Thousands of operations, undos and redos over several projects, some holding objects with the
// same identifiers as others: after each, every lookup through the index answers as a walk
// through every project does.
TEST(ObjectIndex, agreesWithAWalkAfterRandomEditsUndosAndRedos)
{
    ManualMainQueue queue;
    LibraryStore store(queue, {seedProject("One"), seedProject("Two"), seedProject("Three")});
    auto undo = std::make_shared<UndoManager>(queue);
    store.setUndoManager(undo);
    // With a fixed seed the engine yields the same numbers on each run, so a failing step can be
    // reached again.
    std::mt19937 random(20261216);
    // True once in the given number of draws on average: for 2 the draw is 0 or 1, and 0 counts.
    const auto chance
        = [&](int outOf) { return std::uniform_int_distribution<int>(0, outOf - 1)(random) == 0; };
    // An empty list must be caught first, because its size minus one would wrap round to a huge
    // upper bound. Callers skip their operation or pass the missing value on.
    const auto pick = [&](const std::vector<std::string>& ids) -> std::optional<std::string> {
        if (ids.empty())
            return std::nullopt;
        return ids[std::uniform_int_distribution<std::size_t>(0, ids.size() - 1)(random)];
    };
    // The range includes -1 and may pass the end of a short list, so positions outside the list
    // reach the store as well.
    const auto index = [&] { return std::uniform_int_distribution<std::int64_t>(-1, 4)(random); };
    const auto projectID = [&] {
        return store
            .projects()[std::uniform_int_distribution<std::size_t>(0, store.projects().size() - 1)(random)]
            .id;
    };

    using Operation = std::function<void(const Objects&)>;
    // The failure message gives an operation's position in this table, and the random draw selects
    // by it, so reordering the table changes what a seed does.
    const std::vector<Operation> operations {
        [&](const Objects& o) {
            if (auto id = pick(o.blocks))
                store.setBlockText(*id, "Typed " + std::to_string(random()));
        },
        [&](const Objects& o) {
            if (auto id = pick(o.blocks))
                store.updateBlock(*id, "Edited", BlockKind::heading, true);
        },
        [&](const Objects& o) {
            if (auto id = pick(o.sections))
                store.insertBlocks({Block::make(BlockKind::paragraph, "New")}, *id, index());
        },
        [&](const Objects& o) {
            // A block with an identifier another project may hold too.
            const auto id = pick(o.blocks);
            const auto section = pick(o.sections);
            // Block and section are drawn separately, so the twin may also be aimed at the project
            // that already holds the original.
            if (id && section)
                store.insertBlocks({Block {.id = *id, .text = "Twin"}}, *section, index());
        },
        [&](const Objects& o) {
            if (auto id = pick(o.blocks))
                store.splitBlock(*id, 2, std::nullopt);
        },
        [&](const Objects& o) {
            if (auto id = pick(o.blocks))
                store.deleteBlock(*id, false);
        },
        [&](const Objects& o) {
            if (auto id = pick(o.blocks))
                store.moveBlock(*id, pick(o.sections), index());
        },
        [&](const Objects& o) {
            // The parent comes from the sections of all projects, so it need not belong to the
            // project drawn for the first argument.
            store.createSection(projectID(), chance(2) ? pick(o.sections) : std::nullopt, index(),
                {.title = "Scene", .blocks = {Block::make(BlockKind::paragraph, "Opening")}});
        },
        [&](const Objects& o) {
            // The new parent is drawn without regard to the moved section and may be that section
            // itself or one beneath it.
            if (auto id = pick(o.sections))
                store.moveSection(*id, chance(2) ? pick(o.sections) : std::nullopt, index());
        },
        [&](const Objects& o) {
            // Stops at four sections over all projects, so that the other operations keep
            // something to draw.
            if (auto id = pick(o.sections); id && o.sections.size() > 4)
                store.deleteSection(*id);
        },
        [&](const Objects& o) {
            if (auto id = pick(o.sections))
                store.updateSection(*id, {.title = "Renamed"}, true);
        },
        [&](const Objects& o) {
            if (auto id = pick(o.blocks))
                store.addComment(*id, "Ann", "A note");
        },
        [&](const Objects& o) {
            if (auto id = pick(o.comments))
                store.deleteComment(*id);
        },
        [&](const Objects& o) {
            if (auto id = pick(o.comments))
                store.setCommentResolved(*id, true);
        },
        [&](const Objects& o) {
            if (auto id = pick(o.blocks))
                store.addSuggestion(*id, "Ann", "Proposed", "Shorter");
        },
        [&](const Objects& o) {
            if (auto id = pick(o.suggestions))
                store.rejectSuggestion(*id);
        },
        [&](const Objects&) { store.createEntry(projectID(), {.name = "Harbour"}); },
        [&](const Objects& o) {
            if (auto id = pick(o.entries))
                store.deleteEntry(*id);
        },
        [&](const Objects&) {
            // A copy of a project under a new identifier: every object in it is held twice.
            if (store.projects().size() < 5) {
                // The identifier was just read from the store, so the result can be dereferenced.
                // It is copied before the new identifier is set, which leaves the original alone.
                auto copy = *store.findProject(projectID());
                copy.id = IDGen::make("prj");
                store.addProject(std::move(copy));
            }
        },
        [&](const Objects&) {
            if (store.projects().size() > 2)
                store.deleteProject(projectID());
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

    std::size_t lookups = 0;
    for (int step = 0; step < 2500; ++step) {
        const auto before = objectsOf(store.projects());
        const auto operation = std::uniform_int_distribution<std::size_t>(0, operations.size() - 1)(random);
        try {
            operations[operation](before);
        } catch (const StoreError&) {
            // Refused moves and the like change nothing; the index must agree all the same.
        }
        // The store and the undo manager share this queue; what is pending must run before the two
        // lookups are compared.
        queue.runPending();

        auto ids = objectsOf(store.projects()).all;
        ids.insert(ids.end(), before.all.begin(), before.all.end());
        // Adds a block-like identifier, a bare prefix, a word without an underscore and an empty
        // string, for which both lookups must agree too.
        ids.insert(ids.end(), {"blk_zzzzzzzz", "sec", "noprefix", ""});
        for (const auto& id : ids) {
            const auto indexed = describe(findObject(store, id));
            const auto walked = describe(findObjectByWalk(store.projects(), id));
            // Stops at the first difference, since later steps would only build on an index
            // already known to disagree.
            ASSERT_EQ(indexed, walked) << "step " << step << ", operation " << operation << ", " << id;
            ++lookups;
        }
    }
    // Guards against a run that passes because it compared little: over 2500 steps this asks for
    // more than 40 lookups a step on average.
    EXPECT_GT(lookups, 100'000u);
}

} // namespace storetest
