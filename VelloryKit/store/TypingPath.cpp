#include "store/TypingPath.h"

#include "model/tree/BlockEdits.h"
#include "model/tree/TreePath.h"
#include "platform/text/Text.h"
#include "platform/UndoManager.h"
#include "store/LibraryStore.h"
#include "store/StoreError.h"
#include "store/internal/StoreLookups.h"

#include <utility>

namespace vellory {

TypingPath& LibraryStore::typing()
{
    if (!typing_)
        typing_ = std::make_shared<TypingPath>(*this, queue_);
    return *typing_;
}

std::optional<TypedField> TypedField::blockText(const LibraryStore& store, std::string_view blockID)
{
    const auto place = findObject(store, blockID);
    if (!place || !place->block)
        return std::nullopt;
    const auto& project = store.projects()[place->projectIndex];
    const auto& section = sectionAtPath(project.sections, place->block->section);
    return TypedField {
        project.id,
        "block-text:" + std::string(blockID),
        [id = std::string(blockID)](const Project& project) -> std::optional<std::string> {
            const auto path = blockPathInTree(project.sections, id);
            const auto* block = path ? blockAtPathIfAny(project.sections, *path) : nullptr;
            if (block == nullptr)
                return std::nullopt;
            return block->text.str();
        },
        [id = std::string(blockID)](Project& project, const std::string& text) {
            if (const auto path = blockPathInTree(project.sections, id))
                setBlockTextAt(project.sections, *path, SharedText(text));
        },
        ChangeScope {section.id, std::string(blockID)},
    };
}

TypingPath::TypingPath(LibraryStore& store, MainQueue& queue)
    : store_(store)
    , queue_(queue)
{
}

TypingPath::~TypingPath()
{
    pauseTimer_.cancel();
}

void TypingPath::typeBlockText(std::string_view blockID, std::string text)
{
    if (auto field = TypedField::blockText(store_, blockID))
        type(*field, std::move(text));
}

void TypingPath::type(const TypedField& field, std::string text)
{
    const auto project = store_.findProject(field.projectID);
    if (!project)
        return;
    const auto before = field.read(*project);
    if (!before || text::canonicallyEqual(*before, text))
        return;
    const auto undoManager = store_.undoManager();
    if (undoManager != watched_.lock())
        watch(undoManager);
    if (burstKey_ != field.key)
        endBurst();
    try {
        store_.mutate(
            field.projectID, std::nullopt, [&](Project& edited) { field.write(edited, text); }, field.scope);
    } catch (const StoreError&) {
        return;
    }
    if (!burstKey_) {
        burstKey_ = field.key;
        if (undoManager)
            registerRestore(undoManager, field, *before);
    }
    pauseTimer_.cancel();
    pauseTimer_ = queue_.postAfter(pause, [this, alive = std::weak_ptr<int>(lifetime_)] {
        if (alive.lock())
            endBurst();
    });
}

void TypingPath::endBurst()
{
    burstKey_.reset();
    pauseTimer_.cancel();
}

void TypingPath::watch(const std::shared_ptr<UndoManager>& undoManager)
{
    endBurst();
    watched_ = undoManager;
    watching_.reset();
    if (!undoManager)
        return;
    watching_ = undoManager->subscribe([this] {
        if (!registering_)
            endBurst();
    });
}

void TypingPath::registerRestore(
    const std::shared_ptr<UndoManager>& undoManager, const TypedField& field, std::string text)
{
    registering_ = true;
    undoManager->registerUndo([this, alive = std::weak_ptr<int>(lifetime_), field, text = std::move(text)] {
        if (alive.lock())
            restore(field, text);
    });
    undoManager->setActionName(actionName);
    registering_ = false;
}

void TypingPath::restore(const TypedField& field, const std::string& text)
{
    endBurst();
    std::optional<std::string> current;
    if (const auto project = store_.findProject(field.projectID))
        current = field.read(*project);
    if (current) {
        try {
            store_.mutate(
                field.projectID, std::nullopt, [&](Project& edited) { field.write(edited, text); },
                field.scope);
        } catch (const StoreError&) {
            current.reset();
        }
    }
    // The inverse, so that undo and redo alternate; a field that has gone gives a step that does
    // nothing rather than a hole in the stack.
    if (auto undoManager = store_.undoManager())
        registerRestore(undoManager, field, current.value_or(text));
}

} // namespace vellory
