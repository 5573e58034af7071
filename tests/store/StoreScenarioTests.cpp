/*
 * Plays one author's session against a LibraryStore: a project, a chapter, a scene, two blocks, a
 * suggestion and a comment, then an accept that is undone and redone. Each step uses identifiers
 * from the steps before it, so their order is fixed. The session is flushed and its store
 * destroyed before a second store opens the same folder and is compared with what the first held
 * in memory.
 */
#include "model/file/ProjectFile.h"
#include "model/tree/ProjectTree.h"
#include "store/BlockOperations.h"
#include "store/ProjectOperations.h"
#include "store/ReviewOperations.h"
#include "store/SectionOperations.h"
#include "store/StoreTestSupport.h"

#include <gtest/gtest.h>

using namespace storetest;

namespace {

class StoreScenarioTest : public StoreTest {
protected:
    // Each call is one command of the author's: one task of the main queue, one undo step.
    template<class Operation> auto command(Operation operation)
    {
        // The task writes here through a reference, and inTask runs it before returning, so the
        // value is there to dereference. An operation must return something, since an optional
        // cannot hold void; that is why the accept below returns 0.
        std::optional<std::invoke_result_t<Operation, LibraryStore&>> result;
        inTask([&] { result = operation(*store); });
        return *result;
    }

    // Held by pointer so that the test can destroy the store while the folder and the queue live
    // on.
    std::unique_ptr<LibraryStore> store
        = std::make_unique<LibraryStore>(queue, ProjectStorage(folder.path()));
};

// A session on a new library, written to disk and read back: everything the author did is there.
TEST_F(StoreScenarioTest, aSessionSurvivesReopeningTheLibrary)
{
    store->setUndoManager(undo);
    const auto project = command([](LibraryStore& s) {
        return s.library().create("Harbour Lights", ProjectKind::novel, "M. Venn", "en");
    });
    const auto chapter = command([&](LibraryStore& s) {
        return s.sections().create(project.id, std::nullopt, std::nullopt, {.title = "Arrival"});
    });
    // No kind was passed: a section without a parent becomes a chapter, and one created under a
    // chapter becomes a scene.
    EXPECT_EQ(chapter.kind, SectionKind::chapter);
    const auto scene = command([&](LibraryStore& s) {
        return s.sections().create(project.id, chapter.id, std::nullopt, {.title = "On deck"});
    });
    EXPECT_EQ(scene.kind, SectionKind::scene);
    Block first {.id = IDGen::make("blk"), .text = "The lights came on one by one."};
    Block second {.id = IDGen::make("blk"), .text = "Nobody waited on the quay."};
    command([&](LibraryStore& s) { return s.blocks().insert({first, second}, scene.id, std::nullopt); });

    const auto suggestion = command([&](LibraryStore& s) {
        return s.review().addSuggestion(second.id, "Claude", "Nobody was waiting on the quay.", "Smoother.");
    });
    const auto comment
        = command([&](LibraryStore& s) { return s.review().addComment(first.id, "You", "Which lights?"); });
    command([&](LibraryStore& s) {
        s.review().accept(suggestion.id, false);
        return 0;
    });
    EXPECT_EQ(undo->undoActionName(), "Accept Suggestion");
    // A copy, so that the redo can be compared with the whole block, its suggestion's status
    // included, and not just its text.
    auto accepted = *findBlock(*store->findProject(project.id), second.id);
    EXPECT_EQ(accepted.text.str(), "Nobody was waiting on the quay.");

    undo->undo();
    EXPECT_EQ(
        findBlock(*store->findProject(project.id), second.id)->text.str(), "Nobody waited on the quay.");
    EXPECT_EQ(undo->redoActionName(), "Accept Suggestion");
    undo->redo();
    EXPECT_EQ(*findBlock(*store->findProject(project.id), second.id), accepted);
    EXPECT_EQ(findBlock(*store->findProject(project.id), first.id)->comments[0], comment);

    // Nothing runs the queue after this call, so the flush itself must finish the write for the
    // next check to hold.
    store->flushDirty();
    EXPECT_FALSE(store->hasUnsavedChanges());
    EXPECT_EQ(store->storageError(), std::nullopt);
    // Taken before the reset, because the comparisons below outlive the store.
    const auto inMemory = store->projects();
    store.reset();

    LibraryStore reopened(queue, ProjectStorage(folder.path()));
    EXPECT_EQ(reopened.loadError(), std::nullopt);
    ASSERT_EQ(reopened.projects().size(), 1u);
    // The file keeps times to the millisecond; every other field comes back as it was.
    EXPECT_EQ(reopened.projects()[0], ProjectFile::read(ProjectFile::write(inMemory[0])));
    const auto& read = reopened.projects()[0];
    EXPECT_EQ(read.title, "Harbour Lights");
    EXPECT_EQ(read.author, "M. Venn");
    EXPECT_EQ(read.progress, inMemory[0].progress);
    const auto readSuggestion = findBlock(read, second.id)->suggestions[0];
    EXPECT_EQ(readSuggestion.status, SuggestionStatus::accepted);
    EXPECT_EQ(readSuggestion.author, "Claude");
    EXPECT_EQ(readSuggestion.rationale, "Smoother.");
    EXPECT_EQ(findBlock(read, first.id)->comments[0].text, "Which lights?");
    EXPECT_EQ(*parentID(read, scene.id), chapter.id);
}

} // namespace
