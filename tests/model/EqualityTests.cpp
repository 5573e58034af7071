/*
 * Checks what counts as equal for projects and the records inside them. One richly filled project
 * serves as the base, and a table of small changes is applied to it one at a time, each of which
 * must make the copy unequal. The other tests cover the opposite case, differences that must not
 * count: text spelled with other but equivalent code points, and the stored sides of a named trim
 * size.
 */
#include "model/records/Project.h"

#include <gtest/gtest.h>

#include <functional>

namespace vellory {
namespace {

// Builds the same project on each call, with a value in the optional fields and an element in the
// lists that the change table reaches into. A change that indexes a list or dereferences an
// optional relies on that, so emptying something here would make it undefined behaviour instead of
// a failed check.
Project fullProject()
{
    // Designated initializers have to follow the order in which the fields are declared, so a new
    // field goes in at its declared place.
    Project project {.id = "prj_a",
        .title = "Title",
        .author = "Ada",
        .kind = ProjectKind::novel,
        .synopsis = "Synopsis",
        .styleGuide = "Guide",
        .artDirection = {.notes = "Ink", .style = "ink", .shape = PictureShape::square, .pictures = true},
        .wordTarget = 1000,
        .deadline = CalendarDay {2025, 12, 1},
        .progress = {{{2025, 3, 9}, 1, 2}},
        .page = PageSetup {},
        .createdAt = instantFromSeconds(1),
        .updatedAt = instantFromSeconds(2)};
    // The values here must differ from the ones the change table assigns. If this shape were
    // already square, the change to square would do nothing and its check would fail.
    Block block {.id = "blk_a", .text = "Café", .image = "a.png", .shape = PictureShape::portrait};
    block.comments = {{.id = "cmt_a", .author = "A", .text = "c", .createdAt = instantFromSeconds(3)}};
    block.suggestions = {{.id = "sug_a", .originalText = "Café", .proposedText = "Bar", .rationale = "r"}};
    Section section {.id = "sec_a",
        .title = "One",
        .synopsis = "s",
        .notes = "n",
        .entryIDs = {"ent_a"},
        .dismissedEntryIDs = {"ent_b"},
        .blocks = {block},
        .wordTarget = 10,
        .showTitle = true,
        .layout = SectionLayout {}};
    // The child is needed by the table, which changes its title to show that comparison goes down
    // into nested sections.
    section.children = {Section {.id = "sec_b"}};
    project.sections = {section};
    // The inner records are filled by position, and most of their fields are strings. Reordering
    // those fields in the record would still compile and put the values in the wrong places.
    project.entries = {{.id = "ent_a",
        .kind = EntryKind::character,
        .name = "Maren",
        .aliases = {"M"},
        .summary = "s",
        .attributes = {{"atr_a", "Age", "61"}},
        .body = "b",
        .beats = {{"bt_a", "beat", "sec_a"}},
        .relations = {{"rel_a", "ent_b", "knows"}},
        .images = {{"img_a", "a.png", "c"}}}};
    return project;
}

TEST(Equality, seesAChangeInEveryField)
{
    const auto base = fullProject();
    // Each row holds a name for the failure message and a function that changes one thing. A field
    // added to these records needs a row here and a value in the base project, or its comparison
    // goes untested. The creation time moves from 1 to 1.0001 seconds, less than the millisecond
    // that dates are written with, so instants are compared more finely than their text shows.
    const std::pair<const char*, std::function<void(Project&)>> changes[] = {
        {"formatVersion", [](Project& p) { p.formatVersion = 2; }},
        {"id", [](Project& p) { p.id = "prj_b"; }},
        {"title", [](Project& p) { p.title = "T"; }},
        {"author", [](Project& p) { p.author = "B"; }},
        {"kind", [](Project& p) { p.kind = ProjectKind::other; }},
        {"language", [](Project& p) { p.language = "de"; }},
        {"synopsis", [](Project& p) { p.synopsis = "x"; }},
        {"styleGuide", [](Project& p) { p.styleGuide = "x"; }},
        {"art notes", [](Project& p) { p.artDirection.notes = "x"; }},
        {"art style", [](Project& p) { p.artDirection.style.reset(); }},
        {"art shape", [](Project& p) { p.artDirection.shape = PictureShape::landscape; }},
        {"art switch", [](Project& p) { p.artDirection.pictures = false; }},
        {"wordTarget", [](Project& p) { p.wordTarget.reset(); }},
        {"deadline",
            [](Project& p) {
                // One day later than the base, so only the last part of the date differs.
                p.deadline = CalendarDay {2025, 12, 2};
            }},
        {"progress", [](Project& p) { p.progress[0].endWords = 3; }},
        {"page", [](Project& p) { p.page->bleedMM = 1; }},
        {"createdAt", [](Project& p) { p.createdAt = instantFromSeconds(1.0001); }},
        {"updatedAt", [](Project& p) { p.updatedAt = instantFromSeconds(3); }},
        {"section id", [](Project& p) { p.sections[0].id = "sec_x"; }},
        {"section title", [](Project& p) { p.sections[0].title = "x"; }},
        {"section kind", [](Project& p) { p.sections[0].kind = SectionKind::page; }},
        {"section status", [](Project& p) { p.sections[0].status = SectionStatus::final; }},
        {"section synopsis", [](Project& p) { p.sections[0].synopsis = "x"; }},
        {"section notes", [](Project& p) { p.sections[0].notes = "x"; }},
        {"entryIDs", [](Project& p) { p.sections[0].entryIDs.clear(); }},
        {"dismissedEntryIDs", [](Project& p) { p.sections[0].dismissedEntryIDs.push_back("x"); }},
        {"children", [](Project& p) { p.sections[0].children[0].title = "x"; }},
        {"section wordTarget", [](Project& p) { p.sections[0].wordTarget = 11; }},
        {"showTitle", [](Project& p) { p.sections[0].showTitle = false; }},
        {"layout", [](Project& p) { p.sections[0].layout->crop = PictureCrop::fit; }},
        {"block id", [](Project& p) { p.sections[0].blocks[0].id = "blk_x"; }},
        {"block kind", [](Project& p) { p.sections[0].blocks[0].kind = BlockKind::quote; }},
        {"block text", [](Project& p) { p.sections[0].blocks[0].text = "Cafe"; }},
        {"block image", [](Project& p) { p.sections[0].blocks[0].image.reset(); }},
        {"block shape", [](Project& p) { p.sections[0].blocks[0].shape = PictureShape::square; }},
        {"comment author", [](Project& p) { p.sections[0].blocks[0].comments[0].author = "x"; }},
        {"comment text", [](Project& p) { p.sections[0].blocks[0].comments[0].text = "x"; }},
        {"comment date", [](Project& p) { p.sections[0].blocks[0].comments[0].createdAt = {}; }},
        {"comment resolved", [](Project& p) { p.sections[0].blocks[0].comments[0].resolved = true; }},
        {"suggestion original",
            [](Project& p) { p.sections[0].blocks[0].suggestions[0].originalText = "x"; }},
        {"suggestion proposed",
            [](Project& p) { p.sections[0].blocks[0].suggestions[0].proposedText = "x"; }},
        {"suggestion rationale", [](Project& p) { p.sections[0].blocks[0].suggestions[0].rationale = "x"; }},
        {"suggestion status",
            [](Project& p) { p.sections[0].blocks[0].suggestions[0].status = SuggestionStatus::rejected; }},
        {"entry kind", [](Project& p) { p.entries[0].kind = EntryKind::note; }},
        {"entry name", [](Project& p) { p.entries[0].name = "x"; }},
        {"entry aliases", [](Project& p) { p.entries[0].aliases.push_back("x"); }},
        {"entry summary", [](Project& p) { p.entries[0].summary = "x"; }},
        {"entry attribute", [](Project& p) { p.entries[0].attributes[0].value = "62"; }},
        {"entry body", [](Project& p) { p.entries[0].body = "x"; }},
        {"entry beat", [](Project& p) { p.entries[0].beats[0].sectionID.reset(); }},
        {"entry relation", [](Project& p) { p.entries[0].relations[0].targetID = "ent_c"; }},
        {"entry image", [](Project& p) { p.entries[0].images[0].caption = "x"; }},
    };
    for (const auto& [name, change] : changes) {
        // Each row starts from a new copy, so changes do not pile up and a failure points to its
        // own row.
        auto changed = base;
        change(changed);
        // A failure here means that the comparison misses the field, or that the write went
        // through to the base as well.
        EXPECT_FALSE(changed == base) << name;
        // This tells those two cases apart: the copy shares storage with the base until it is
        // changed, and a write that leaked would leave the base different from a project built
        // afresh.
        EXPECT_TRUE(base == fullProject()) << name;
    }
}

TEST(Equality, treatsCanonicallyEquivalentTextAsEqual)
{
    // Two separate builds share no project storage with each other, so they are equal only if
    // their contents compare equal.
    auto precomposed = fullProject(), decomposed = fullProject();
    decomposed.title = "Title";
    // One side has é as a single code point and the other as e followed by a combining accent. The
    // bytes and lengths differ, but the text is canonically the same.
    precomposed.sections[0].blocks[0].text = "Caf\u00e9";
    decomposed.sections[0].blocks[0].text = "Cafe\u0301";
    precomposed.entries[0].name = "\u00c5ngstr\u00f6m";
    decomposed.entries[0].name = "A\u030angstro\u0308m";
    EXPECT_EQ(precomposed, decomposed);
    // Equivalence does not reach as far as ignoring accents: the plain letters are a different
    // name.
    decomposed.entries[0].name = "Angstrom";
    EXPECT_NE(precomposed, decomposed);
}

TEST(Equality, comparesTrimSizesByNameAndCustomSidesOnly)
{
    // The sides 1 and 2 are plainly not those of A4, yet the two are equal because a named size is
    // compared by its name.
    EXPECT_EQ(TrimSize::a4, (TrimSize {TrimSize::Name::a4, 1, 2}));
    EXPECT_NE(TrimSize::a4, TrimSize::a5);
    EXPECT_EQ(TrimSize::custom(100, 200), TrimSize::custom(100, 200));
    // Custom sizes share one name, so here the sides decide, and 200 against 201 is enough to
    // differ.
    EXPECT_NE(TrimSize::custom(100, 200), TrimSize::custom(100, 201));
}

} // namespace
} // namespace vellory
