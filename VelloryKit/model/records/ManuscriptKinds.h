#pragma once

#include "model/file/RawValue.h"

#include <span>
#include <string_view>

// The enumerations of the project file. Each is written as its raw value (RawValue.h); the texts
// the author sees come from the functions at the end of this file.

namespace vellory {

enum class ProjectKind { novel, nonfiction, childrensBook, magazine, shortStories, other };

enum class SectionKind { part, chapter, scene, story, article, page, spread, section };

enum class SectionStatus { idea, draft, revised, final };

enum class BlockKind { paragraph, heading, standfirst, quote, pullQuote, illustration, sceneBreak, note };

enum class SuggestionStatus { pending, accepted, rejected };

enum class EntryKind { character, location, plotline, item, theme, source, contributor, note };

enum class PictureShape { landscape, portrait, square };

template<> struct RawValues<ProjectKind> {
    static constexpr std::array<std::pair<ProjectKind, std::string_view>, 6> table {{
        {ProjectKind::novel, "novel"},
        {ProjectKind::nonfiction, "nonfiction"},
        {ProjectKind::childrensBook, "childrens_book"},
        {ProjectKind::magazine, "magazine"},
        {ProjectKind::shortStories, "short_stories"},
        {ProjectKind::other, "other"},
    }};
};

template<> struct RawValues<SectionKind> {
    static constexpr std::array<std::pair<SectionKind, std::string_view>, 8> table {{
        {SectionKind::part, "part"},
        {SectionKind::chapter, "chapter"},
        {SectionKind::scene, "scene"},
        {SectionKind::story, "story"},
        {SectionKind::article, "article"},
        {SectionKind::page, "page"},
        {SectionKind::spread, "spread"},
        {SectionKind::section, "section"},
    }};
};

template<> struct RawValues<SectionStatus> {
    static constexpr std::array<std::pair<SectionStatus, std::string_view>, 4> table {{
        {SectionStatus::idea, "idea"},
        {SectionStatus::draft, "draft"},
        {SectionStatus::revised, "revised"},
        {SectionStatus::final, "final"},
    }};
};

template<> struct RawValues<BlockKind> {
    static constexpr std::array<std::pair<BlockKind, std::string_view>, 8> table {{
        {BlockKind::paragraph, "paragraph"},
        {BlockKind::heading, "heading"},
        {BlockKind::standfirst, "standfirst"},
        {BlockKind::quote, "quote"},
        {BlockKind::pullQuote, "pull_quote"},
        {BlockKind::illustration, "illustration"},
        {BlockKind::sceneBreak, "scene_break"},
        {BlockKind::note, "note"},
    }};
};

template<> struct RawValues<SuggestionStatus> {
    static constexpr std::array<std::pair<SuggestionStatus, std::string_view>, 3> table {{
        {SuggestionStatus::pending, "pending"},
        {SuggestionStatus::accepted, "accepted"},
        {SuggestionStatus::rejected, "rejected"},
    }};
};

template<> struct RawValues<EntryKind> {
    static constexpr std::array<std::pair<EntryKind, std::string_view>, 8> table {{
        {EntryKind::character, "character"},
        {EntryKind::location, "location"},
        {EntryKind::plotline, "plotline"},
        {EntryKind::item, "item"},
        {EntryKind::theme, "theme"},
        {EntryKind::source, "source"},
        {EntryKind::contributor, "contributor"},
        {EntryKind::note, "note"},
    }};
};

template<> struct RawValues<PictureShape> {
    static constexpr std::array<std::pair<PictureShape, std::string_view>, 3> table {{
        {PictureShape::landscape, "landscape"},
        {PictureShape::portrait, "portrait"},
        {PictureShape::square, "square"},
    }};
};

// Display texts, as the author sees them; used in lower case inside sentences.
std::string_view label(ProjectKind kind);
std::string_view label(SectionKind kind);
std::string_view label(SectionStatus status);
std::string_view label(BlockKind kind);
std::string_view label(EntryKind kind);
std::string_view label(PictureShape shape);
std::string_view pluralLabel(EntryKind kind);

// The name of the symbol the editor shows beside a block of this kind.
std::string_view symbolName(BlockKind kind);

// Only a scene break holds no text; the store and the tools refuse to give it any.
bool holdsText(BlockKind kind);

// Paragraphs, headings, standfirsts and quotes count towards the word count; pull quotes repeat
// body text and notes, briefs and breaks are not part of the book's prose.
bool countsWords(BlockKind kind);

// Pages and spreads are laid out pictures first, so their titles are hidden unless asked for.
bool showsTitleByDefault(SectionKind kind);

// The kind of a new top-level section when there is no sibling to copy the kind from.
SectionKind topLevelSectionKind(ProjectKind kind);

// The attribute keys offered, in order, when the author starts an entry of this kind.
std::span<const std::string_view> suggestedAttributeKeys(EntryKind kind);

} // namespace vellory
