#pragma once

#include "model/records/Project.h"
#include "store/TypedField.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

// The fields the author types into, one row each: its name, the word that starts its key, and the
// member that holds its text, of which the row's type tells the holder (a block, a section, a
// story-bible entry or the project). TypedField::key and TextFields read this table alone.
namespace vellory::typedfields {

using Name = TypedField::Name;

// Which object holds a field, and so which place found for its identifier is one.
enum class Holder { block, section, entry, project };

// The block's own shared text.
struct BlockText {
    static constexpr Holder holder = Holder::block;
    Name name;
    std::string_view keyWord;
};

// A text member of a section, a story-bible entry or the project.
template<class Object> struct OwnText {
    static constexpr Holder holder = std::is_same_v<Object, Section> ? Holder::section
        : std::is_same_v<Object, CodexEntry>                         ? Holder::entry
                                                                     : Holder::project;
    Name name;
    std::string_view keyWord;
    std::string Object::*member;
};

// A text of one item of a story-bible entry's list, the item found by its identifier.
template<class Item> struct ItemText {
    static constexpr Holder holder = Holder::entry;
    Name name;
    std::string_view keyWord;
    std::vector<Item> CodexEntry::*items;
    std::string Item::*member;
};

// A text of the project's art direction.
struct ArtDirectionText {
    static constexpr Holder holder = Holder::project;
    Name name;
    std::string_view keyWord;
    std::string ArtDirection::*member;
};

// The project's word target, typed as text: the digits in it are the target (TextFields::wordTargetOf).
struct WordTargetText {
    static constexpr Holder holder = Holder::project;
    Name name;
    std::string_view keyWord;
};

// In the order of the names.
inline constexpr auto rows = std::tuple {
    BlockText {Name::blockText, "block-text:"},
    OwnText<Section> {Name::sectionTitle, "section-title:", &Section::title},
    OwnText<Section> {Name::sectionSynopsis, "section-synopsis:", &Section::synopsis},
    OwnText<CodexEntry> {Name::entryName, "entry-name:", &CodexEntry::name},
    OwnText<CodexEntry> {Name::entrySummary, "entry-summary:", &CodexEntry::summary},
    OwnText<CodexEntry> {Name::entryBody, "entry-body:", &CodexEntry::body},
    ItemText<EntryAttribute> {
        Name::attributeKey, "attribute-key:", &CodexEntry::attributes, &EntryAttribute::key},
    ItemText<EntryAttribute> {
        Name::attributeValue, "attribute-value:", &CodexEntry::attributes, &EntryAttribute::value},
    ItemText<PlotBeat> {Name::beatText, "beat-text:", &CodexEntry::beats, &PlotBeat::text},
    ItemText<EntryRelation> {
        Name::relationLabel, "relation-label:", &CodexEntry::relations, &EntryRelation::label},
    ItemText<EntryImage> {Name::imageCaption, "image-caption:", &CodexEntry::images, &EntryImage::caption},
    OwnText<Project> {Name::projectTitle, "project-title:", &Project::title},
    OwnText<Project> {Name::projectAuthor, "project-author:", &Project::author},
    OwnText<Project> {Name::projectLanguage, "project-language:", &Project::language},
    OwnText<Project> {Name::projectSynopsis, "project-synopsis:", &Project::synopsis},
    OwnText<Project> {Name::projectStyleGuide, "project-style-guide:", &Project::styleGuide},
    WordTargetText {Name::projectWordTarget, "project-word-target:"},
    ArtDirectionText {Name::artDirectionNotes, "art-direction-notes:", &ArtDirection::notes},
};

constexpr std::size_t rowCount = std::tuple_size_v<decltype(rows)>;

static_assert(
    []<std::size_t... I>(std::index_sequence<I...>) {
        return ((std::get<I>(rows).name == static_cast<Name>(I)) && ...);
    }(std::make_index_sequence<rowCount>()),
    "The rows follow the order of TypedField::Name.");
static_assert(static_cast<std::size_t>(Name::artDirectionNotes) + 1 == rowCount,
    "Each name has one row: a name added last takes artDirectionNotes' place in this check.");

// Calls `visit` with the field's row.
template<class Visit> void withRow(Name name, Visit&& visit)
{
    std::apply([&](const auto&... row) { ((row.name == name ? (visit(row), true) : false) || ...); }, rows);
}

} // namespace vellory::typedfields
