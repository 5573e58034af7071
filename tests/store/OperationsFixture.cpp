/*
 * Builds the two projects that the operation tests start from and the store that holds them, and
 * carries out the checks those tests share. Identifiers are fixed, so a test can name an object
 * directly. A refusal is checked by copying the projects, running the operation as one task, and
 * comparing its message and then the whole store with the copy. That check also needs an empty
 * undo history and no unsaved project, so a test that has edited must flush and clear the history
 * first.
 */
#include "store/OperationsFixture.h"

#include <stdexcept>

namespace storetest {

CodexEntry entry(std::string id, std::string name, EntryKind kind)
{
    CodexEntry entry;
    entry.id = std::move(id);
    entry.name = std::move(name);
    entry.kind = kind;
    return entry;
}

// Sections are built from the inside out: a parent takes copies of its children, so a change made
// to a child after its parent was built would be lost.
Project operationsProject()
{
    auto hello = block("blk_hello", "Hello world");
    hello.comments.push_back(
        Comment {"cmt_first", "You", "Too abrupt?", instantFromSeconds(1'700'000'000), false});
    hello.suggestions.push_back(
        Suggestion {"sug_first", "Claude", SharedText("Hello world"), SharedText("Hello, wide world"),
            "Warmer.", instantFromSeconds(1'700'000'000), SuggestionStatus::pending});
    // The emoji block tells ways of counting apart: its text is 3 code points, 4 UTF-16 units and
    // 6 UTF-8 bytes.
    auto one = section("sec_one",
        {hello, block("blk_break", "", BlockKind::sceneBreak),
            block("blk_brief", "A ferry at night", BlockKind::illustration), block("blk_emoji", "a😀b")},
        {}, SectionKind::chapter, "Crossing");
    one.entryIDs = {"ent_mara"};
    auto scene = section("sec_scene", {block("blk_land", "They landed.")}, {}, SectionKind::scene, "Landing");
    auto two = section("sec_two", {}, {scene}, SectionKind::chapter, "Far Shore");
    auto part = section("sec_part", {}, {one, two}, SectionKind::part, "Part One");

    auto mara = entry("ent_mara", "Mara Venn");
    mara.relations = {EntryRelation {"rel_harbour", "ent_harbour", "works at"}};
    auto harbour = entry("ent_harbour", "Saltmere Harbour", EntryKind::location);
    auto plot = entry("ent_plot", "The unpaid crossing", EntryKind::plotline);
    // The beats cover a link to a chapter, a link to a nested scene, and no link.
    plot.beats = {PlotBeat {"bt_board", "She boards.", "sec_one"},
        PlotBeat {"bt_land", "She lands.", "sec_scene"}, PlotBeat {"bt_free", "Loose beat.", std::nullopt}};

    auto project = makeProject("The Night Ferry", "prj_aaaaaaaa");
    project.kind = ProjectKind::novel;
    project.sections = {part};
    project.entries = {mara, harbour, plot};
    return project;
}

Project otherProject()
{
    auto project = makeProject("Lighthouse", "prj_bbbbbbbb");
    project.sections
        = {section("sec_other", {block("blk_other", "Far away.")}, {}, SectionKind::chapter, "Elsewhere")};
    project.entries = {entry("ent_other", "Keeper")};
    project.createdAt = instantFromSeconds(1'714'566'900);
    return project;
}

OperationsTest::OperationsTest()
{
    store = std::make_unique<LibraryStore>(
        queue, ProjectStorage(folder.path()), std::vector<Project> {operationsProject(), otherProject()});
    store->setUndoManager(undo);
}

// Returns a reference into the store's list, so call it again after an edit instead of keeping the
// result.
const Project& OperationsTest::project(std::string_view id) const
{
    for (const auto& project : store->projects())
        if (project.id == id)
            return project;
    // An unknown identifier ends the test with its name in the message.
    throw std::logic_error("no project " + std::string(id));
}

// The argument must be a copy taken before the operation; the comparison covers the full content
// of every project.
void OperationsTest::expectUntouched(const std::vector<Project>& before) const
{
    EXPECT_EQ(store->projects(), before);
    EXPECT_TRUE(store->dirtyProjectIDs().empty());
    EXPECT_FALSE(undo->canUndo());
}

void OperationsTest::expectRefusals(const std::vector<Refusal>& refusals)
{
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        const auto before = store->projects();
        const auto failure = step(refusal.operation);
        // Leaves the whole table at the first operation that was not refused, because the message
        // below would be read from an empty optional.
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->message(), refusal.message);
        expectUntouched(before);
    }
}

} // namespace storetest
