/*
 * Maps the enumerations of the project file to what the author sees and to the defaults that
 * depend on a kind. The functions are pure lookups: they share no state, can be called in any
 * order, and return views of string literals or static arrays, so a result stays valid after the
 * call. The overloads of label are told apart by the enumeration type of their argument. The texts
 * are separate from the raw values in the header, so childrensBook reads "Children's book" here
 * and "childrens_book" there.
 */
#include "model/records/ManuscriptKinds.h"

#include <array>

namespace vellory {

std::string_view label(ProjectKind kind)
{
    // With no default case, a compiler that checks switches over enumerations can warn when a new
    // enumerator is left out. The other label functions keep to the same form.
    switch (kind) {
    case ProjectKind::novel:
        return "Novel";
    case ProjectKind::nonfiction:
        return "Non-fiction book";
    case ProjectKind::childrensBook:
        return "Children's book";
    case ProjectKind::magazine:
        return "Magazine";
    case ProjectKind::shortStories:
        return "Short story collection";
    case ProjectKind::other:
        return "Other";
    }
    // Reached only by a value that matches no enumerator, such as one cast from an integer; the
    // result is then an empty view.
    return {};
}

std::string_view label(SectionKind kind)
{
    switch (kind) {
    case SectionKind::part:
        return "Part";
    case SectionKind::chapter:
        return "Chapter";
    case SectionKind::scene:
        return "Scene";
    case SectionKind::story:
        return "Story";
    case SectionKind::article:
        return "Article";
    case SectionKind::page:
        return "Page";
    case SectionKind::spread:
        return "Spread";
    case SectionKind::section:
        return "Section";
    }
    return {};
}

std::string_view label(SectionStatus status)
{
    switch (status) {
    case SectionStatus::idea:
        return "Idea";
    case SectionStatus::draft:
        return "Draft";
    case SectionStatus::revised:
        return "Revised";
    case SectionStatus::final:
        return "Final";
    }
    return {};
}

// Two texts say more than their enumerator: an illustration block holds a brief, and a note is the
// author's, which sets it apart from the "Note" of EntryKind.
std::string_view label(BlockKind kind)
{
    switch (kind) {
    case BlockKind::paragraph:
        return "Paragraph";
    case BlockKind::heading:
        return "Heading";
    case BlockKind::standfirst:
        return "Standfirst";
    case BlockKind::quote:
        return "Quote";
    case BlockKind::pullQuote:
        return "Pull quote";
    case BlockKind::illustration:
        return "Illustration brief";
    case BlockKind::sceneBreak:
        return "Scene break";
    case BlockKind::note:
        return "Author note";
    }
    return {};
}

// CodexEntry::displayName puts this text through untitled, which lowers only the letters A to Z:
// "Location" becomes "Untitled location", but a capital outside ASCII would stay a capital.
std::string_view label(EntryKind kind)
{
    switch (kind) {
    case EntryKind::character:
        return "Character";
    case EntryKind::location:
        return "Location";
    case EntryKind::plotline:
        return "Plotline";
    case EntryKind::item:
        return "Item";
    case EntryKind::theme:
        return "Theme";
    case EntryKind::source:
        return "Source";
    case EntryKind::contributor:
        return "Contributor";
    case EntryKind::note:
        return "Note";
    }
    return {};
}

// Plurals are spelled out, not built from label, so a new entry kind needs a text in both
// functions.
std::string_view pluralLabel(EntryKind kind)
{
    switch (kind) {
    case EntryKind::character:
        return "Characters";
    case EntryKind::location:
        return "Locations";
    case EntryKind::plotline:
        return "Plotlines";
    case EntryKind::item:
        return "Items";
    case EntryKind::theme:
        return "Themes";
    case EntryKind::source:
        return "Sources";
    case EntryKind::contributor:
        return "Contributors";
    case EntryKind::note:
        return "Notes";
    }
    return {};
}

std::string_view label(PictureShape shape)
{
    switch (shape) {
    case PictureShape::landscape:
        return "Landscape";
    case PictureShape::portrait:
        return "Portrait";
    case PictureShape::square:
        return "Square";
    }
    return {};
}

// These are identifiers for looking up a symbol, not display texts, so rewording one as if it were
// a label would change which symbol is asked for.
std::string_view symbolName(BlockKind kind)
{
    switch (kind) {
    case BlockKind::paragraph:
        return "text.alignleft";
    case BlockKind::heading:
        return "textformat.size";
    case BlockKind::standfirst:
        return "text.badge.star";
    case BlockKind::quote:
        return "text.quote";
    case BlockKind::pullQuote:
        return "quote.opening";
    case BlockKind::illustration:
        return "photo";
    case BlockKind::sceneBreak:
        return "asterisk";
    case BlockKind::note:
        return "note.text";
    }
    return {};
}

bool holdsText(BlockKind kind)
{
    // Holding text and counting words are separate questions: notes, illustrations and pull quotes
    // hold text, yet countsWords is false for them.
    return kind != BlockKind::sceneBreak;
}

bool countsWords(BlockKind kind)
{
    switch (kind) {
    case BlockKind::paragraph:
    case BlockKind::heading:
    case BlockKind::standfirst:
    case BlockKind::quote:
        return true;
    // Unlike the switches above, this one has a default, so a newly added block kind goes
    // uncounted, without a compiler warning, until it is listed.
    default:
        return false;
    }
}

bool showsTitleByDefault(SectionKind kind)
{
    return kind != SectionKind::page && kind != SectionKind::spread;
}

// Part, scene and spread are not returned for any project kind.
SectionKind topLevelSectionKind(ProjectKind kind)
{
    switch (kind) {
    case ProjectKind::novel:
    case ProjectKind::nonfiction:
        return SectionKind::chapter;
    case ProjectKind::childrensBook:
        return SectionKind::page;
    case ProjectKind::magazine:
        return SectionKind::article;
    case ProjectKind::shortStories:
        return SectionKind::story;
    case ProjectKind::other:
        return SectionKind::section;
    }
    // A value outside the enumeration gets the same neutral kind as ProjectKind::other, so the
    // result is a valid section kind in each case.
    return SectionKind::section;
}

std::span<const std::string_view> suggestedAttributeKeys(EntryKind kind)
{
    // The arrays are static because the returned span only points at their elements; with ordinary
    // locals it would dangle once the function returns. Each span takes its length from its array,
    // so a source offers five keys and a theme one.
    static constexpr std::array<std::string_view, 5> character {"Role", "Age", "Look", "Wants", "Voice"};
    static constexpr std::array<std::string_view, 2> location {"Look", "Mood"};
    static constexpr std::array<std::string_view, 2> plotline {"Stakes", "Resolution"};
    static constexpr std::array<std::string_view, 2> item {"Owner", "Significance"};
    static constexpr std::array<std::string_view, 1> theme {"Expressed through"};
    static constexpr std::array<std::string_view, 5> source {
        "Author", "Year", "Publisher", "Link", "Used for"};
    static constexpr std::array<std::string_view, 4> contributor {"Role", "Contact", "Bio", "Fee"};
    switch (kind) {
    case EntryKind::character:
        return character;
    case EntryKind::location:
        return location;
    case EntryKind::plotline:
        return plotline;
    case EntryKind::item:
        return item;
    case EntryKind::theme:
        return theme;
    case EntryKind::source:
        return source;
    case EntryKind::contributor:
        return contributor;
    case EntryKind::note:
        // A note has no suggested keys: the span is empty, and a loop over it does nothing.
        return {};
    }
    return {};
}

} // namespace vellory
