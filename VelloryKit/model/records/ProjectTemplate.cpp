/*
 * Turns the choices of a ProjectTemplate into a new project, and supplies the wording and the
 * entry order that depend on the kind of project. In makeProject the parts come together: the
 * style guide is filled from the kind's headings, while the section tree and the page setup come
 * from starterSections and pageSetup. Those two read the same pageUnit, so the kind of the
 * sections and the default layout of the page agree.
 */
#include "model/records/ProjectTemplate.h"

#include "model/records/IDGen.h"
#include "model/records/PageSetupRules.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace vellory {
namespace {

// Builds one draft section with a new identifier. Calls nest to make a tree: the children are
// finished sections by the time their parent takes them over.
Section starterSection(std::string title, SectionKind kind, std::vector<BlockKind> blocks = {},
    std::vector<Section> children = {})
{
    Section section;
    section.id = IDGen::make("sec");
    section.title = std::move(title);
    section.kind = kind;
    section.status = SectionStatus::draft;
    for (BlockKind block : blocks)
        section.blocks.push_back(Block::make(block));
    section.children = std::move(children);
    return section;
}

// Changes only a first letter from a to z, so "spread" becomes "Spread". An empty word, or one
// that starts with anything else, comes back as it was, and no locale is consulted.
std::string capitalised(std::string_view word)
{
    std::string text(word);
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

} // namespace

std::string_view workNoun(ProjectKind kind)
{
    switch (kind) {
    case ProjectKind::novel:
    case ProjectKind::nonfiction:
    case ProjectKind::childrensBook:
        return "book";
    case ProjectKind::magazine:
        return "issue";
    case ProjectKind::shortStories:
        return "collection";
    case ProjectKind::other:
        return "project";
    }
    // Reached only by a value that matches no case. Without a default label, a compiler can warn
    // when a new kind is not handled here.
    return {};
}

std::string_view structureDescription(ProjectKind kind)
{
    switch (kind) {
    case ProjectKind::novel:
        return "Part One with a first chapter and scene.";
    case ProjectKind::nonfiction:
        return "A first chapter with a first section.";
    case ProjectKind::childrensBook:
        return "Pages or spreads, each with text and an illustration brief.";
    case ProjectKind::magazine:
        return "Articles, each with a standfirst, body and pull quote.";
    case ProjectKind::shortStories:
        return "A first story.";
    case ProjectKind::other:
        return "A first section.";
    }
    return {};
}

// The views point at string literals, so they stay valid after the returned vector is gone.
std::vector<std::string_view> styleGuideHeadings(ProjectKind kind)
{
    switch (kind) {
    case ProjectKind::novel:
        return {"Point of view", "Tense", "Voice", "Audience", "Things to avoid"};
    case ProjectKind::nonfiction:
        return {"Audience", "Reading level", "Voice", "Citation style", "Things to avoid"};
    case ProjectKind::childrensBook:
        return {"Audience age", "Reading level", "Tense", "Voice", "Read aloud or read alone"};
    case ProjectKind::magazine:
        return {"Readership", "House style", "Spelling (UK or US)", "Headline style", "Voice"};
    case ProjectKind::shortStories:
        return {"Tense", "Voice", "Audience", "What ties the stories together"};
    case ProjectKind::other:
        return {"Audience", "Voice", "Things to avoid"};
    }
    return {};
}

std::string styleGuideTemplate(ProjectKind kind)
{
    std::string text;
    for (std::string_view heading : styleGuideHeadings(kind)) {
        // The line break goes before each heading except the first, so the text ends with ": " and
        // has no empty last line.
        if (!text.empty())
            text += "\n";
        text += heading;
        text += ": ";
    }
    return text;
}

std::vector<EntryKind> entryKinds(ProjectKind kind)
{
    using enum EntryKind;
    std::vector<EntryKind> kinds;
    switch (kind) {
    case ProjectKind::novel:
        kinds = {character, plotline, location, item, theme};
        break;
    case ProjectKind::nonfiction:
        kinds = {source, theme, note};
        break;
    case ProjectKind::childrensBook:
    case ProjectKind::other:
        kinds = {character, location, note};
        break;
    case ProjectKind::magazine:
        kinds = {contributor, source, note};
        break;
    case ProjectKind::shortStories:
        kinds = {character, location, theme};
        break;
    }
    // Appends the kinds the switch did not choose, in the order of allCases. The search keeps a
    // chosen kind from appearing twice: for a magazine, contributor, source and note lead and the
    // others follow.
    for (EntryKind other : allCases<EntryKind>()) {
        if (std::find(kinds.begin(), kinds.end(), other) == kinds.end())
            kinds.push_back(other);
    }
    return kinds;
}

std::vector<Section> ProjectTemplate::starterSections() const
{
    if (!includeStructure)
        return {};
    using enum BlockKind;
    switch (kind) {
    case ProjectKind::novel:
        // The part and the chapter hold no blocks of their own; the one paragraph sits in the
        // untitled scene at the bottom.
        return {starterSection("Part One", SectionKind::part, {},
            {starterSection("Chapter 1", SectionKind::chapter, {},
                {starterSection("", SectionKind::scene, {paragraph})})})};
    case ProjectKind::nonfiction:
        return {starterSection(
            "Chapter 1", SectionKind::chapter, {}, {starterSection("", SectionKind::section, {paragraph})})};
    case ProjectKind::childrensBook: {
        std::vector<Section> pages;
        // A page count of 0 gives one page, and 100 gives 64.
        const std::int64_t count = pageCountRange.clamp(pageCount);
        // The titles are built from the unit's raw value, giving "Page 1" or "Spread 1", so a
        // change to that value changes the titles too.
        const std::string unitName = capitalised(rawValue(pageUnit));
        for (std::int64_t i = 1; i <= count; ++i) {
            Section page = starterSection(
                unitName + " " + std::to_string(i), sectionKind(pageUnit), {paragraph, illustration});
            // A missing target or one below 1 leaves the section's word target as it was created.
            if (wordsPerPage && *wordsPerPage >= 1)
                page.wordTarget = wordsPerPage;
            pages.push_back(std::move(page));
        }
        return pages;
    }
    case ProjectKind::magazine: {
        std::vector<Section> articles;
        // Clamped like the page count: 0 gives one article and 50 gives 30.
        const std::int64_t count = articleCountRange.clamp(articleCount);
        for (std::int64_t i = 1; i <= count; ++i)
            articles.push_back(
                starterSection("", SectionKind::article, {standfirst, paragraph, pullQuote, paragraph}));
        return articles;
    }
    case ProjectKind::shortStories:
        return {starterSection("", SectionKind::story, {paragraph})};
    case ProjectKind::other:
        return {starterSection("", SectionKind::section, {paragraph})};
    }
    return {};
}

std::optional<PageSetup> ProjectTemplate::pageSetup() const
{
    if (kind != ProjectKind::childrensBook)
        return std::nullopt;
    PageSetup page;
    page.trim = TrimSize::a5;
    page.facingPages = true;
    // This margin, the bleed and the paper thickness already lie inside PageSetupBounds, so
    // normalized() leaves them as set here.
    page.margins = allMargins(20);
    page.bleedMM = 3;
    page.chaptersOpenRecto = false;
    page.paperThicknessMM = 0.1;
    // The layout is stored under the section kind that starterSections gives to spreads. With
    // single pages the map stays empty, and those sections use the standard layout.
    if (pageUnit == PageUnit::spread) {
        SectionLayout spread;
        spread.kind = LayoutKind::textLeftPictureRight;
        page.layouts[SectionKind::spread] = spread;
    }
    return page;
}

Project ProjectTemplate::makeProject(std::string title, std::string author, std::string language) const
{
    Project project;
    project.formatVersion = Project::currentFormatVersion;
    project.id = IDGen::make("prj");
    project.title = std::move(title);
    project.author = std::move(author);
    project.language = std::move(language);
    project.kind = kind;
    project.styleGuide = styleGuideTemplate(kind);
    project.artDirection = ArtDirection {};
    // Identifiers are made during this call, so two projects from the same template get separate
    // sections.
    project.sections = starterSections();
    project.page = pageSetup();
    // One clock reading serves both times, so a new project's creation and update times are
    // exactly equal.
    const Instant now = std::chrono::system_clock::now();
    project.createdAt = now;
    project.updatedAt = now;
    return project;
}

} // namespace vellory
