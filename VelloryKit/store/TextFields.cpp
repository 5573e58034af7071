#include "store/TextFields.h"

#include "model/tree/BlockEdits.h"
#include "model/tree/TreePath.h"
#include "store/EditRequests.h"
#include "store/LibraryStore.h"
#include "store/StoreError.h"
#include "store/internal/ProjectEdit.h"
#include "store/internal/TypedFieldTable.h"

#include <algorithm>
#include <string>
#include <type_traits>
#include <utility>

namespace vellory {

namespace {

using namespace typedfields;

bool holds(const ObjectPlace& place, Holder holder, const Project& project, const std::string& objectID)
{
    switch (holder) {
    case Holder::block:
        return place.block.has_value();
    case Holder::section:
        return place.section.has_value();
    case Holder::entry:
        return place.entry.has_value();
    case Holder::project:
        break;
    }
    return !place.section && !place.block && !place.entry && project.id == objectID;
}

// The object that holds a row's text, const or not as the project is.
template<class P> auto& objectOf(P& project, const ObjectPlace& place, const OwnText<Section>&)
{
    return sectionAtPath(project.sections, *place.section);
}
template<class P> auto& objectOf(P& project, const ObjectPlace& place, const OwnText<CodexEntry>&)
{
    return project.entries[*place.entry];
}
template<class P> auto& objectOf(P& project, const ObjectPlace&, const OwnText<Project>&)
{
    return project;
}

// The place of a row's text, const or not as the project is; null when the item of an entry it
// belongs to has gone.
template<class P, class Object>
auto* textIn(P& project, const ObjectPlace& place, const TypedField&, const OwnText<Object>& row)
{
    return &(objectOf(project, place, row).*row.member);
}
template<class P, class Item>
auto* textIn(P& project, const ObjectPlace& place, const TypedField& field, const ItemText<Item>& row)
{
    auto& items = project.entries[*place.entry].*row.items;
    auto found
        = std::find_if(items.begin(), items.end(), [&](const auto& item) { return item.id == field.itemID; });
    return found == items.end() ? nullptr : &((*found).*row.member);
}
template<class P> auto* textIn(P& project, const ObjectPlace&, const TypedField&, const ArtDirectionText& row)
{
    return &(project.artDirection.*row.member);
}

// The text a field holds at its place (a block's own shared text; the digits of a word target, the
// empty text for none); none when the item of an entry it belongs to has gone.
std::optional<SharedText> textAt(
    const Project& project, const ObjectPlace& place, const TypedField&, const BlockText&)
{
    return blockAtPathIfAny(project.sections, *place.block)->text;
}
std::optional<SharedText> textAt(
    const Project& project, const ObjectPlace&, const TypedField&, const WordTargetText&)
{
    return SharedText(project.wordTarget ? std::to_string(*project.wordTarget) : std::string());
}
template<class Row>
std::optional<SharedText> textAt(
    const Project& project, const ObjectPlace& place, const TypedField& field, const Row& row)
{
    if (const auto* text = textIn(project, place, field, row))
        return SharedText(*text);
    return std::nullopt;
}

// Writes the text at the field's place in the working copy of the project.
void writeAt(Project& project, const ObjectPlace& place, const TypedField&, const BlockText&, SharedText text)
{
    setBlockTextAt(project.sections, *place.block, std::move(text));
}
void writeAt(Project& project, const ObjectPlace&, const TypedField&, const WordTargetText&, SharedText text)
{
    project.wordTarget = TextFields::wordTargetOf(text.str());
}
template<class Row>
void writeAt(
    Project& project, const ObjectPlace& place, const TypedField& field, const Row& row, SharedText text)
{
    if (auto* held = textIn(project, place, field, row))
        *held = std::string(text.str());
}

// What the notice names: the object, and in it the field.
ChangeScope scopeOf(const Project& project, const ObjectPlace& place, const TypedField& field)
{
    ChangeScope scope;
    scope.typedField = field.name;
    if (place.block) {
        scope.sectionID = sectionAtPath(project.sections, place.block->section).id;
        scope.blockID = field.objectID;
    } else if (place.section) {
        scope.sectionID = field.objectID;
    } else if (place.entry) {
        scope.entryID = field.objectID;
    }
    return scope;
}

} // namespace

std::optional<SharedText> TextFields::set(const TypedField& field, SharedText text)
{
    const auto place = store_.locate(field.objectID);
    if (!place)
        return std::nullopt;
    const auto& project = store_.projects()[place->projectIndex];
    std::optional<SharedText> before;
    withRow(field.name, [&](const auto& row) {
        if (holds(*place, row.holder, project, field.objectID))
            before = textAt(project, *place, field, row);
    });
    // Texts compare canonically, and a block's shared text at once when the storage is the same.
    if (!before || *before == text)
        return std::nullopt;
    // A word target is its digits: the number it holds typed otherwise ("12,500") changes nothing,
    // and must not leave an undo step that undoes nothing.
    if (field.name == Name::projectWordTarget && wordTargetOf(text.str()) == project.wordTarget)
        return std::nullopt;
    try {
        ProjectEdit::run(
            store_, project.id, std::nullopt,
            [&](Project& edited) {
                withRow(field.name,
                    [&](const auto& row) { writeAt(edited, *place, field, row, std::move(text)); });
            },
            scopeOf(project, *place, field));
    } catch (const StoreError&) {
        // Typing never fails: a project that cannot be changed keeps what it holds.
        return std::nullopt;
    }
    return before;
}

std::optional<std::int64_t> TextFields::wordTargetOf(std::string_view typed)
{
    std::int64_t value = 0;
    int digits = 0;
    for (const char character : typed) {
        if (character < '0' || character > '9')
            continue;
        value = value * 10 + (character - '0');
        if (++digits == 9)
            break;
    }
    return digits == 0 ? std::nullopt : keptWordTarget(value);
}

} // namespace vellory
