#pragma once

#include "model/records/ClosedRange.h"
#include "model/records/Project.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellory {

// The choices a new project starts from: its kind of publication and, for a children's book or a
// magazine, how much structure to create.
struct ProjectTemplate {
    enum class PageUnit { page, spread };

    static constexpr ClosedRange<std::int64_t> pageCountRange {1, 64};
    static constexpr ClosedRange<std::int64_t> articleCountRange {1, 30};

    ProjectKind kind = ProjectKind::novel;
    // False starts the project without sections.
    bool includeStructure = true;
    // Children's book: how many pages or spreads, clamped into pageCountRange.
    std::int64_t pageCount = 1;
    PageUnit pageUnit = PageUnit::page;
    // Children's book: the word target of each page or spread, when at least 1.
    std::optional<std::int64_t> wordsPerPage;
    // Magazine: how many articles, clamped into articleCountRange.
    std::int64_t articleCount = 1;

    // The top-level sections, each with new identifiers.
    std::vector<Section> starterSections() const;
    // A children's book starts as an A5 picture book; other kinds leave the page to the export settings.
    std::optional<PageSetup> pageSetup() const;
    // A complete new project with new identifiers, created and updated now.
    Project makeProject(std::string title, std::string author, std::string language) const;

    friend bool operator==(const ProjectTemplate&, const ProjectTemplate&) = default;
};

template<> struct RawValues<ProjectTemplate::PageUnit> {
    static constexpr std::array<std::pair<ProjectTemplate::PageUnit, std::string_view>, 2> table {{
        {ProjectTemplate::PageUnit::page, "page"},
        {ProjectTemplate::PageUnit::spread, "spread"},
    }};
};

constexpr SectionKind sectionKind(ProjectTemplate::PageUnit unit)
{
    return unit == ProjectTemplate::PageUnit::page ? SectionKind::page : SectionKind::spread;
}

// The word for the whole work in the application's sentences: "book", "issue", "collection"…
std::string_view workNoun(ProjectKind kind);
// The starting structure as the new-project screen describes it.
std::string_view structureDescription(ProjectKind kind);
std::vector<std::string_view> styleGuideHeadings(ProjectKind kind);
// Each heading followed by ": ", one per line, for the author to fill in.
std::string styleGuideTemplate(ProjectKind kind);
// All eight entry kinds, the ones this kind of project uses most first.
std::vector<EntryKind> entryKinds(ProjectKind kind);

} // namespace vellory
