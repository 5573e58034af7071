#include "store/TypingPath.h"

#include "model/tree/BlockEdits.h"
#include "model/tree/TreePath.h"
#include "platform/UndoManager.h"
#include "platform/text/Text.h"
#include "store/LibraryStore.h"
#include "store/StoreError.h"
#include "store/internal/StoreLookups.h"

#include <utility>

namespace vellory {

namespace {

std::string blockTextKey(std::string_view blockID)
{
    return "block-text:" + std::string(blockID);
}

} // namespace

TypingPath& LibraryStore::typing()
{
    if (!typing_)
        typing_ = std::make_shared<TypingPath>(*this);
    return *typing_;
}

std::optional<SharedText> LibraryStore::replaceFieldText(const TypedField& field, const SharedText& text)
{
    const auto index = indexOf(field.projectID);
    if (!index)
        return std::nullopt;
    const auto before = field.read(projects_[*index]);
    if (!before || text::canonicallyEqual(*before, text))
        return std::nullopt;
    try {
        ProjectEdit::run(
            *this, field.projectID, std::nullopt, [&](Project& edited) { field.write(edited, std::string(text.str())); },
            field.scope);
    } catch (const StoreError&) {
        return std::nullopt;
    }
    return SharedText(*before);
}

std::optional<TypedField> TypedField::blockText(const LibraryStore& store, std::string_view blockID)
{
    const auto place = findObject(store, blockID);
    if (!place || !place->block)
        return std::nullopt;
    const auto& project = store.projects()[place->projectIndex];
    const auto& section = sectionAtPath(project.sections, place->block->section);
    // The path as found, checked at each use: a block that has moved is looked for again.
    const auto find = [id = std::string(blockID), hint = *place->block](
                          const Project& project) -> std::optional<BlockPath> {
        if (const auto* block = blockAtPathIfAny(project.sections, hint); block && block->id == id)
            return hint;
        return blockPathInTree(project.sections, id);
    };
    return TypedField {
        project.id,
        blockTextKey(blockID),
        [find](const Project& project) -> std::optional<std::string> {
            const auto path = find(project);
            if (!path)
                return std::nullopt;
            return std::string(blockAtPathIfAny(project.sections, *path)->text.str());
        },
        [find](Project& project, const std::string& text) {
            if (const auto path = find(project))
                setBlockTextAt(project.sections, *path, SharedText(text));
        },
        ChangeScope {section.id, std::string(blockID)},
    };
}

TypingPath::TypingPath(LibraryStore& store)
    : store_(store)
{
}

void TypingPath::typeBlockText(std::string_view blockID, std::string text)
{
    const auto before = store_.setBlockText(blockID, std::move(text));
    typed(
        blockTextKey(blockID),
        [id = std::string(blockID)](
            LibraryStore& store, const SharedText& text) { return store.setBlockText(id, text); },
        before);
}

void TypingPath::type(const TypedField& field, std::string text)
{
    const auto before = store_.replaceFieldText(field, std::move(text));
    typed(
        field.key,
        [field](LibraryStore& store, const SharedText& text) { return store.replaceFieldText(field, text); },
        before);
}

void TypingPath::endBurst()
{
    if (auto undoManager = store_.undoManager())
        undoManager->endCoalescing();
}

void TypingPath::typed(
    const std::string& key, const Replace& replace, const std::optional<SharedText>& before)
{
    auto undoManager = before ? store_.undoManager() : nullptr;
    if (!undoManager)
        return;
    undoManager->registerCoalescing({key, pause}, actionName, [&] {
        return [this, alive = std::weak_ptr<int>(lifetime_), replace, text = *before] {
            if (alive.lock())
                restore(replace, text);
        };
    });
}

void TypingPath::restore(const Replace& replace, const SharedText& text)
{
    const auto current = replace(store_, text);
    // The inverse, so that undo and redo alternate; a field that has gone gives a step that does
    // nothing rather than a hole in the stack. It is registered while undoing, so it joins nothing.
    if (auto undoManager = store_.undoManager()) {
        undoManager->registerUndo(
            [this, alive = std::weak_ptr<int>(lifetime_), replace, text = current.value_or(text)] {
                if (alive.lock())
                    restore(replace, text);
            });
        undoManager->setActionName(actionName);
    }
}

} // namespace vellory
