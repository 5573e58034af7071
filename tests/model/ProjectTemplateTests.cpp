/*
 * Checks what a ProjectTemplate yields for each kind of project: its starter sections, its page
 * setup and the whole project that makeProject builds from both. The tests set fields on a
 * template, call one of those methods and compare the records that come back, down to block order
 * and exact style guide text. Most cases use a children's book, whose page count, page unit and
 * word count all shape the result. The last test covers the free functions that map a project kind
 * or page unit to wording, entry kinds and section kinds.
 */
#include "model/records/ProjectTemplate.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace vellory;

namespace {

// Fills in the fields a children's book depends on and leaves the others, such as
// includeStructure, at their defaults. The default unit is the single page, and wordsPerPage stays
// empty unless a caller passes a number, so an empty value and an explicit 0 can be tested apart.
ProjectTemplate childrensBook(std::int64_t pages,
    ProjectTemplate::PageUnit unit = ProjectTemplate::PageUnit::page,
    std::optional<std::int64_t> wordsPerPage = std::nullopt)
{
    ProjectTemplate model;
    model.kind = ProjectKind::childrensBook;
    model.pageCount = pages;
    model.pageUnit = unit;
    model.wordsPerPage = wordsPerPage;
    return model;
}

// Reduces a section to the kinds of its own blocks, in order, so one comparison checks both count
// and sequence. Child sections are not visited.
std::vector<BlockKind> blockKinds(const Section& section)
{
    std::vector<BlockKind> kinds;
    for (const Block& block : section.blocks)
        kinds.push_back(block.kind);
    return kinds;
}

// Gathers the identifiers of the project, its sections at every depth and their blocks. A multiset
// keeps repeats, which the uniqueness test relies on: a plain set would swallow the very
// duplicates it looks for.
void collectIDs(const Project& project, std::multiset<std::string>& ids)
{
    ids.insert(project.id);
    std::function<void(const Section&)> visit = [&](const Section& section) {
        ids.insert(section.id);
        for (const Block& block : section.blocks)
            ids.insert(block.id);
        for (const Section& child : section.children)
            visit(child);
    };
    for (const Section& section : project.sections)
        visit(section);
}

} // namespace

TEST(ProjectTemplate, aChildrensBookClampsItsPagesToSixtyFour)
{
    // The page count is held between 1 and 64 for both units: 100 gives 64 sections, while 0 and
    // -7 each give 1, so a book always starts with something to write in.
    EXPECT_EQ(childrensBook(100, ProjectTemplate::PageUnit::spread).starterSections().size(), 64u);
    EXPECT_EQ(childrensBook(100).starterSections().size(), 64u);
    EXPECT_EQ(childrensBook(0).starterSections().size(), 1u);
    EXPECT_EQ(childrensBook(-7).starterSections().size(), 1u);
}

TEST(ProjectTemplate, spreadsCarryTextAndBriefAWordTargetAndAPictureLayout)
{
    const ProjectTemplate model = childrensBook(3, ProjectTemplate::PageUnit::spread, 40);
    const std::vector<Section> spreads = model.starterSections();
    ASSERT_EQ(spreads.size(), 3u);
    // Titles count from 1 while the index counts from 0, so spreads[0] is "Spread 1".
    for (std::size_t i = 0; i < spreads.size(); ++i) {
        EXPECT_EQ(spreads[i].title, "Spread " + std::to_string(i + 1));
        EXPECT_EQ(spreads[i].kind, SectionKind::spread);
        EXPECT_EQ(spreads[i].status, SectionStatus::draft);
        EXPECT_EQ(blockKinds(spreads[i]), (std::vector {BlockKind::paragraph, BlockKind::illustration}));
        EXPECT_EQ(spreads[i].wordTarget, 40);
    }
    const std::optional<PageSetup> page = model.pageSetup();
    // Stops the test here if there is no page setup, since the checks below dereference the
    // optional.
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(page->trim, TrimSize::a5);
    EXPECT_TRUE(page->facingPages);
    EXPECT_EQ(page->margins, (Margins {20, 20, 20, 20}));
    EXPECT_EQ(page->bleedMM, 3);
    EXPECT_FALSE(page->chaptersOpenRecto);
    // Compared exactly, with no tolerance, so the value has to be the same double as the literal
    // 0.1.
    EXPECT_EQ(page->paperThicknessMM, 0.1);
    EXPECT_EQ(page->layouts,
        (std::map<SectionKind, SectionLayout> {{SectionKind::spread, {LayoutKind::textLeftPictureRight}}}));

    EXPECT_EQ(childrensBook(2, ProjectTemplate::PageUnit::page, 40).starterSections()[1].title, "Page 2");
    // The picture layout belongs to spreads: a book counted in single pages still has a page
    // setup, but its layout map is empty.
    EXPECT_TRUE(childrensBook(2).pageSetup()->layouts.empty());
    // Zero words per page means no target, the same result as leaving the number out.
    EXPECT_EQ(
        childrensBook(2, ProjectTemplate::PageUnit::page, 0).starterSections()[0].wordTarget, std::nullopt);
    EXPECT_EQ(childrensBook(2).starterSections()[0].wordTarget, std::nullopt);
}

TEST(ProjectTemplate, eachKindStartsWithItsOwnStructure)
{
    ProjectTemplate model;
    model.kind = ProjectKind::novel;
    const std::vector<Section> novel = model.starterSections();
    ASSERT_EQ(novel.size(), 1u);
    EXPECT_EQ(novel[0].title, "Part One");
    EXPECT_EQ(novel[0].kind, SectionKind::part);
    EXPECT_TRUE(novel[0].blocks.empty());
    ASSERT_EQ(novel[0].children.size(), 1u);
    EXPECT_EQ(novel[0].children[0].title, "Chapter 1");
    ASSERT_EQ(novel[0].children[0].children.size(), 1u);
    const Section& scene = novel[0].children[0].children[0];
    EXPECT_EQ(scene.title, "");
    EXPECT_EQ(scene.kind, SectionKind::scene);
    EXPECT_EQ(blockKinds(scene), (std::vector {BlockKind::paragraph}));

    model.kind = ProjectKind::magazine;
    // Articles are capped as pages are, at 30: a count of 45 yields 30 sections, so index 29 is
    // the last.
    model.articleCount = 45;
    const std::vector<Section> articles = model.starterSections();
    ASSERT_EQ(articles.size(), 30u);
    EXPECT_EQ(articles[29].title, "");
    EXPECT_EQ(articles[29].kind, SectionKind::article);
    EXPECT_EQ(blockKinds(articles[29]),
        (std::vector {
            BlockKind::standfirst, BlockKind::paragraph, BlockKind::pullQuote, BlockKind::paragraph}));
    EXPECT_EQ(model.pageSetup(), std::nullopt);

    model.kind = ProjectKind::nonfiction;
    EXPECT_EQ(model.starterSections()[0].children[0].kind, SectionKind::section);
    model.kind = ProjectKind::shortStories;
    EXPECT_EQ(model.starterSections()[0].kind, SectionKind::story);
    model.kind = ProjectKind::other;
    EXPECT_EQ(model.starterSections()[0].kind, SectionKind::section);
}

TEST(ProjectTemplate, withoutStructureAProjectStillGetsItsStyleGuideAndPage)
{
    ProjectTemplate model = childrensBook(12);
    // Switching the structure off drops the sections alone; the style guide and page setup still
    // follow from the kind.
    model.includeStructure = false;
    const Project project = model.makeProject("Moon", "Ada", "en-GB");
    EXPECT_TRUE(project.sections.empty());
    EXPECT_EQ(project.styleGuide, styleGuideTemplate(ProjectKind::childrensBook));
    EXPECT_TRUE(project.page.has_value());
    EXPECT_EQ(project.title, "Moon");
    EXPECT_EQ(project.author, "Ada");
    EXPECT_EQ(project.language, "en-GB");
    EXPECT_EQ(project.kind, ProjectKind::childrensBook);
    // Both times must come from one reading of the clock; two separate readings could differ.
    EXPECT_EQ(project.createdAt, project.updatedAt);
    EXPECT_NE(project.createdAt, Instant {});
    EXPECT_EQ(project.artDirection, ArtDirection {});
    EXPECT_TRUE(project.progress.empty());
    EXPECT_EQ(project.id.substr(0, 4), "prj_");
}

TEST(ProjectTemplate, twoProjectsFromOneTemplateShareNoIdentifiers)
{
    const ProjectTemplate model = childrensBook(64);
    std::multiset<std::string> ids;
    collectIDs(model.makeProject("A", "", "en"), ids);
    collectIDs(model.makeProject("B", "", "en"), ids);
    // Each page brings three identifiers, its own and those of its two blocks, and the project
    // adds one: 1 + 64 * 3 = 193 per project, 386 for both. Checking the total first proves that
    // nothing was left out of the comparison below.
    EXPECT_EQ(ids.size(), 2u * (1 + 64 * 3));
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());
}

TEST(ProjectKind, styleGuidesEntryKindsAndWordsForTheWork)
{
    EXPECT_EQ(styleGuideTemplate(ProjectKind::novel),
        "Point of view: \nTense: \nVoice: \nAudience: \nThings to avoid: ");
    EXPECT_EQ(styleGuideTemplate(ProjectKind::other), "Audience: \nVoice: \nThings to avoid: ");
    using enum EntryKind;
    // Both lists hold the same eight kinds; the project kind changes just their order.
    EXPECT_EQ(entryKinds(ProjectKind::novel),
        (std::vector {character, plotline, location, item, theme, source, contributor, note}));
    EXPECT_EQ(entryKinds(ProjectKind::magazine),
        (std::vector {contributor, source, note, character, location, plotline, item, theme}));
    EXPECT_EQ(workNoun(ProjectKind::magazine), "issue");
    EXPECT_EQ(workNoun(ProjectKind::shortStories), "collection");
    EXPECT_EQ(structureDescription(ProjectKind::childrensBook),
        "Pages or spreads, each with text and an illustration brief.");
    EXPECT_EQ(sectionKind(ProjectTemplate::PageUnit::spread), SectionKind::spread);
}
