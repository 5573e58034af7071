#include "store/TextFields.h"

#include "model/tree/BlockEdits.h"
#include "model/tree/TreePath.h"
#include "store/EditRequests.h"
#include "store/LibraryStore.h"
#include "store/StoreError.h"
#include "store/internal/ProjectEdit.h"

#include <algorithm>
#include <string>
#include <type_traits>
#include <utility>

namespace vellory {

namespace {

using Name = TypedField::Name;

// The item of the list with the identifier; null when it has gone.
template<class Items> auto* itemIn(Items& items, const std::string& id)
{
    auto found = std::find_if(items.begin(), items.end(), [&](const auto& item) { return item.id == id; });
    return found == items.end() ? nullptr : &*found;
}

// The text of an entry's field, in the entry; null when its item has gone. Entry is CodexEntry,
// const or not, and so is what it answers.
template<class Entry> auto* entryText(Entry& entry, const TypedField& field)
{
    using Text = std::conditional_t<std::is_const_v<Entry>, const std::string, std::string>;
    const auto inItem = [&](auto& items, auto member) -> Text* {
        auto* item = itemIn(items, field.itemID);
        return item ? &((*item).*member) : nullptr;
    };
    switch (field.name) {
    case Name::entryName:
        return static_cast<Text*>(&entry.name);
    case Name::entrySummary:
        return static_cast<Text*>(&entry.summary);
    case Name::attributeKey:
        return inItem(entry.attributes, &EntryAttribute::key);
    case Name::attributeValue:
        return inItem(entry.attributes, &EntryAttribute::value);
    case Name::beatText:
        return inItem(entry.beats, &PlotBeat::text);
    case Name::relationLabel:
        return inItem(entry.relations, &EntryRelation::label);
    case Name::imageCaption:
        return inItem(entry.images, &EntryImage::caption);
    default:
        return static_cast<Text*>(&entry.body);
    }
}

// A text field of the project itself or of a section, by its name. Holder is Project or Section,
// const or not.
template<class Holder> auto* ownText(Holder& holder, Name name)
{
    if constexpr (std::is_same_v<std::remove_const_t<Holder>, Section>) {
        return name == Name::sectionTitle ? &holder.title : &holder.synopsis;
    } else {
        switch (name) {
        case Name::projectTitle:
            return &holder.title;
        case Name::projectAuthor:
            return &holder.author;
        case Name::projectLanguage:
            return &holder.language;
        case Name::projectSynopsis:
            return &holder.synopsis;
        case Name::artDirectionNotes:
            return &holder.artDirection.notes;
        default:
            return &holder.styleGuide;
        }
    }
}

// Which object a field belongs to, and whether the place found for its identifier is one.
enum class Holder { block, section, entry, project };

Holder holderOf(Name name)
{
    switch (name) {
    case Name::blockText:
        return Holder::block;
    case Name::sectionTitle:
    case Name::sectionSynopsis:
        return Holder::section;
    case Name::entryName:
    case Name::entrySummary:
    case Name::entryBody:
    case Name::attributeKey:
    case Name::attributeValue:
    case Name::beatText:
    case Name::relationLabel:
    case Name::imageCaption:
        return Holder::entry;
    default:
        return Holder::project;
    }
}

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

// The text a field holds at its place (a block's own shared text; the digits of a word target, the
// empty text for none); null when the item of an entry it belongs to has gone.
std::optional<SharedText> textAt(const Project& project, const ObjectPlace& place, const TypedField& field)
{
    switch (holderOf(field.name)) {
    case Holder::block:
        return blockAtPathIfAny(project.sections, *place.block)->text;
    case Holder::section:
        return SharedText(*ownText(sectionAtPath(project.sections, *place.section), field.name));
    case Holder::entry:
        if (const auto* text = entryText(project.entries[*place.entry], field))
            return SharedText(*text);
        return std::nullopt;
    case Holder::project:
        break;
    }
    if (field.name == Name::projectWordTarget)
        return SharedText(project.wordTarget ? std::to_string(*project.wordTarget) : std::string());
    return SharedText(*ownText(project, field.name));
}

// Writes the text at the field's place in the working copy of the project.
void writeAt(Project& project, const ObjectPlace& place, const TypedField& field, SharedText text)
{
    switch (holderOf(field.name)) {
    case Holder::block:
        setBlockTextAt(project.sections, *place.block, std::move(text));
        return;
    case Holder::section:
        *ownText(sectionAtPath(project.sections, *place.section), field.name) = std::string(text.str());
        return;
    case Holder::entry:
        *entryText(project.entries[*place.entry], field) = std::string(text.str());
        return;
    case Holder::project:
        break;
    }
    if (field.name == Name::projectWordTarget)
        project.wordTarget = TextFields::wordTargetOf(text.str());
    else
        *ownText(project, field.name) = std::string(text.str());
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
    if (!holds(*place, holderOf(field.name), project, field.objectID))
        return std::nullopt;
    // Texts compare canonically, and a block's shared text at once when the storage is the same.
    auto before = textAt(project, *place, field);
    if (!before || *before == text)
        return std::nullopt;
    // A word target is its digits: the number it holds typed otherwise ("12,500") changes nothing,
    // and must not leave an undo step that undoes nothing.
    if (field.name == Name::projectWordTarget && wordTargetOf(text.str()) == project.wordTarget)
        return std::nullopt;
    try {
        ProjectEdit::run(
            store_, project.id, std::nullopt,
            [&](Project& edited) { writeAt(edited, *place, field, std::move(text)); },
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
