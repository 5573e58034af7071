/*
 * Exercises the sidebar's outline, from the plain list of rows up to real clicks, key presses and
 * painted pixels. Two tests hand a project straight to SidebarRows; the others open a
 * SidebarWindow, act through its model, store, sidebar or outline, and read back the selection,
 * the collapsed set and the rows. Toggling a section shows in the rows at once, while an edit in
 * the store reaches them only on the next pass, so tests that depend on such a pass call settle()
 * before they look. Each test builds its own project or window, so no state carries over between
 * tests.
 */
#include "core/Alert.h"
#include "sidebar/SidebarDelegate.h"
#include "sidebar/SidebarRows.h"
#include "store/BlockOperations.h"
#include "store/SectionOperations.h"
#include "support/InkMark.h"
#include "support/SidebarTestSupport.h"
#include "widgets/Palette.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>

using namespace apptest;
using vellory::testing::Mark;
using vellory::testing::markIn;

namespace {

// Keeps the order of the rows, since the comparison checks where a section stands as well as
// whether it is shown.
std::vector<std::string> ids(const std::vector<FlatSection>& rows)
{
    std::vector<std::string> result;
    for (const auto& row : rows)
        result.push_back(row.section.id);
    return result;
}

} // namespace

TEST(SidebarOutline, visibleRowsHideWhatLiesUnderACollapsedSection)
{
    const auto project = outlineProject();
    struct Case {
        const char* name;
        std::set<std::string> collapsed;
        std::vector<std::string> visible;
    };
    // The lists run depth first, a parent before its children: 31 and 32 lie under 3, and 321 lies
    // under 32. Collapsing 32 therefore hides 321 alone, while collapsing 3 hides 31, 32 and 321,
    // whether or not 32 is collapsed too. A collapsed section keeps its own row, and collapsing
    // one without children changes nothing.
    const Case cases[] = {
        {"all expanded", {}, {sec(1), sec(2), sec(3), sec(31), sec(32), sec(321), sec(4)}},
        {"the inner one", {sec(32)}, {sec(1), sec(2), sec(3), sec(31), sec(32), sec(4)}},
        {"the outer one", {sec(3)}, {sec(1), sec(2), sec(3), sec(4)}},
        {"both", {sec(3), sec(32)}, {sec(1), sec(2), sec(3), sec(4)}},
        {"a section without children", {sec(1)},
            {sec(1), sec(2), sec(3), sec(31), sec(32), sec(321), sec(4)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ids(SidebarRows::visibleRows(project, c.collapsed)), c.visible);
    }
}

TEST(SidebarOutline, collapsingAnAncestorSelectsItAndExpandingRestoresTheInnerStates)
{
    SidebarWindow opened;
    auto& sidebar = *opened.sidebar;
    // The inner section is collapsed before its ancestor, so that reopening the ancestor shows
    // whether the inner state was remembered or reset.
    sidebar.toggle(sec(32));
    opened.model->setSelection(SidebarItem::section(sec(31)));
    // Section 31 is selected and lies under 3, so this toggle takes its row away. The selection
    // moves up to 3, the row that is still visible.
    sidebar.toggle(sec(3));
    EXPECT_EQ(opened.model->selection(), SidebarItem::section(sec(3))) << "the selection never hides";
    // rowOf answers -1 for an item that has no visible row.
    EXPECT_EQ(sidebar.rows().rowOf(SidebarItem::section(sec(31))), -1);

    sidebar.toggle(sec(3));
    EXPECT_GE(sidebar.rows().rowOf(SidebarItem::section(sec(31))), 0);
    EXPECT_EQ(sidebar.rows().rowOf(SidebarItem::section(sec(321))), -1) << "Three B stays collapsed";
    const auto& threeB = sidebar.rows().row(sidebar.rows().rowOf(SidebarItem::section(sec(32))));
    // isExpanded has three states: false for a collapsed section, true for an expanded one, and no
    // value for a section without children, such as section 1 below.
    EXPECT_EQ(threeB.isExpanded, false);
    EXPECT_EQ(
        sidebar.rows().row(sidebar.rows().rowOf(SidebarItem::section(sec(1)))).isExpanded, std::nullopt);

    // Section 1 lies outside 3, so the same toggle that moved the selection above must leave it
    // alone here.
    opened.model->setSelection(SidebarItem::section(sec(1)));
    sidebar.toggle(sec(3));
    EXPECT_EQ(opened.model->selection(), SidebarItem::section(sec(1))) << "not inside: the selection stays";
}

TEST(SidebarOutline, countsOpenCommentsAndPendingSuggestionsOfTheWholeSubtree)
{
    auto project = outlineProject();
    auto comment = [](std::string id, bool resolved) {
        Comment c;
        c.id = std::move(id);
        c.text = "A note.";
        c.resolved = resolved;
        return c;
    };
    auto suggestion = [](std::string id, SuggestionStatus status) {
        Suggestion s;
        s.id = std::move(id);
        s.status = status;
        return s;
    };
    // A reference, so the edits below change the project itself. Index 2 is section 3, its
    // children 0 and 1 are 31 and 32, and the first child of 32 is 321.
    auto& three = project.sections[2];
    // The block is copied out, given its review items and put back as the section's only block, so
    // that no other block of 31 can add to the count.
    auto block = three.children[0].blocks[0];
    // Two comments are open and one is resolved, so section 31 counts 2.
    block.comments
        = {comment("cmt_aaaaaaa2", false), comment("cmt_aaaaaaa3", false), comment("cmt_aaaaaaa4", true)};
    three.children[0].blocks = {block};
    auto inner = three.children[1].children[0].blocks[0];
    // Only the pending suggestion counts: 321 gets 1, and so does its parent 32. Section 3 adds up
    // both branches, 2 + 1 = 3.
    inner.suggestions = {suggestion("sug_aaaaaaa2", SuggestionStatus::pending),
        suggestion("sug_aaaaaaa3", SuggestionStatus::accepted),
        suggestion("sug_aaaaaaa4", SuggestionStatus::rejected)};
    three.children[1].children[0].blocks = {inner};

    const auto rows = SidebarRows::build(project, {});
    // Answers -1 for a section without a row, so that a missing row cannot pass for a count of 0.
    // Both returns must have the same type, because the lambda's return type is deduced from them.
    auto countOf = [&](int n) {
        for (const auto& row : rows)
            if (row.item == SidebarItem::section(sec(n)))
                return row.count;
        return std::int64_t {-1};
    };
    EXPECT_EQ(countOf(3), 3);
    EXPECT_EQ(countOf(31), 2);
    EXPECT_EQ(countOf(32), 1);
    EXPECT_EQ(countOf(321), 1);
    EXPECT_EQ(countOf(1), 0);
    // Two rows, the Overview and the manuscript header, stand before the sections, and section 3
    // is the third of these: 2 + 2 = 4. Collapsing it hides rows below it only, so its index
    // holds.
    EXPECT_EQ(SidebarRows::build(project, {sec(3)})[2 + 2].count, 3)
        << "collapsed, it still counts its subtree";
}

TEST(SidebarOutline, storyBibleGroupsComeInTheirOwnOrderWhateverTheProjectKind)
{
    SidebarWindow opened;
    const std::vector<std::string> expected {"Overview", "Manuscript", "One", "Two", "Three", "Three A",
        "Three B", "Three B i", "Four", "Characters", "Untitled character", "Locations", "Harbour", "Themes",
        "Tides"};
    EXPECT_EQ(opened.shownTitles(), expected) << "non-fiction, yet characters first; no empty groups";
    const auto& tides = opened.sidebar->rows().rows().back();
    EXPECT_EQ(tides.icon, "sparkles");

    const int nameless = opened.sidebar->rows().rowOf(SidebarItem::entry(testdata::numberedID("ent", 1)));
    auto* menu = opened.sidebar->makeRowMenu(nameless, opened.sidebar);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Delete Character\u2026"));
    // Triggering the action only asks for confirmation. The passes run by settle() let the message
    // box appear before it is looked up among the window's children.
    menu->actions()[0]->trigger();
    settle();
    auto* confirmation = opened.window->findChild<QMessageBox*>();
    ASSERT_NE(confirmation, nullptr);
    // The question uses the same title that the row shows for the nameless entry, not an empty
    // pair of quotation marks.
    EXPECT_EQ(confirmation->text(), QStringLiteral("Delete \u201cUntitled character\u201d?"));
    EXPECT_EQ(Alert::message(*confirmation),
        QStringLiteral(
            "This removes the entry and its links to sections. A backup is taken first, and Undo brings it "
            "back."));
    QTest::keyClick(confirmation, Qt::Key_Escape);
    settle();
    EXPECT_EQ(opened.project().entries.size(), 3u) << "Escape cancels";
    delete menu;

    opened.model->setProjectID(std::nullopt);
    settle();
    EXPECT_TRUE(opened.shownTitles().empty()) << "no project, no rows";
}

TEST(SidebarOutline, theArrowKeysMoveTheSelectionThroughTheVisibleRows)
{
    // An empty from or to means that nothing is selected. threeCollapsed is checked only in the
    // cases that give it a value, which are those where the key acts on section 3 itself.
    struct Case {
        const char* name;
        std::optional<SidebarItem> from;
        std::set<std::string> collapse;
        Qt::Key key;
        std::optional<SidebarItem> to;
        std::optional<bool> threeCollapsed {};
    };
    const auto section = [](int n) { return std::optional(SidebarItem::section(sec(n))); };
    const auto lastEntry = std::optional(SidebarItem::entry(testdata::numberedID("ent", 3)));
    // Up and Down stop at the ends instead of wrapping round. Left works in two stages: an
    // expanded section collapses, and a collapsed or childless one passes the selection to its
    // parent. A collapsed top-level section has no parent section, so Left leaves both the
    // selection and the collapsed state as they are.
    const Case cases[] = {
        {"Down with nothing selected", std::nullopt, {}, Qt::Key_Down, SidebarItem::overview()},
        {"Down from the Overview", SidebarItem::overview(), {}, Qt::Key_Down, section(1)},
        {"Up at the Overview", SidebarItem::overview(), {}, Qt::Key_Up, SidebarItem::overview()},
        {"Down at the last entry", lastEntry, {}, Qt::Key_Down, lastEntry},
        {"Down past a collapsed branch", section(3), {sec(3)}, Qt::Key_Down, section(4)},
        {"Down from a hidden section starts over", section(31), {sec(3)}, Qt::Key_Down,
            SidebarItem::overview()},
        {"Left collapses", section(3), {}, Qt::Key_Left, section(3), true},
        {"Left on a collapsed child selects its parent", section(32), {sec(32)}, Qt::Key_Left, section(3)},
        {"Left on a childless child selects its parent", section(31), {}, Qt::Key_Left, section(3)},
        {"Left on a collapsed top-level section", section(3), {sec(3)}, Qt::Key_Left, section(3), true},
        {"Right expands", section(3), {sec(3)}, Qt::Key_Right, section(3), false},
        {"Right on a childless section", section(2), {}, Qt::Key_Right, section(2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SidebarWindow opened;
        // Collapsing comes before selecting, because a toggle moves a selection that lies inside
        // the toggled section. The case that starts from a hidden section needs 31 selected while
        // 3 is already collapsed.
        for (const auto& id : c.collapse)
            opened.sidebar->toggle(id);
        opened.model->setSelection(c.from);
        auto* outline = opened.sidebar->outline();
        // Qt gives a widget the keyboard focus only inside the active window, so the window is
        // activated before the outline asks for focus.
        QApplication::setActiveWindow(opened.window.get());
        outline->setFocus();
        QTest::keyClick(outline, c.key);
        EXPECT_EQ(opened.model->selection(), c.to);
        if (c.threeCollapsed) {
            EXPECT_EQ(opened.sidebar->collapsed().contains(sec(3)), *c.threeCollapsed);
        }
    }
}

TEST(SidebarOutline, followsTheStoreOneRebuildPerPassKeepingSelectionAndScroll)
{
    auto project = outlineProject();
    // Sections 5 to 59 add 55 rows, so that the outline is taller than its viewport and selecting
    // section 40 has to scroll it.
    for (int n = 5; n < 60; ++n)
        project.sections.push_back(vellory::testing::section(sec(n), {}, {}, SectionKind::chapter, "More"));
    SidebarWindow opened({project});
    auto& sidebar = *opened.sidebar;
    opened.model->setSelection(SidebarItem::section(sec(40)));
    settle();
    auto* scroll = sidebar.outline()->verticalScrollBar();
    ASSERT_GT(scroll->value(), 0) << "scrolled to the selection";
    const int scrolled = scroll->value();

    // An MCP client renames one section: that row alone repaints.
    QSignalSpy changed(&sidebar.rows(), &QAbstractItemModel::dataChanged);
    // Both spies start after the window has settled, so the signals from opening it and from the
    // first selection are not counted.
    QSignalSpy reset(&sidebar.rows(), &QAbstractItemModel::modelReset);
    opened.store().sections().update(sec(2), {.title = std::string("Second")}, false);
    settle();
    ASSERT_EQ(changed.count(), 1);
    // The first argument of dataChanged is the top left index of the changed range, which gives
    // the repainted row.
    EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), sidebar.rows().rowOf(SidebarItem::section(sec(2))));
    EXPECT_EQ(reset.count(), 0);

    // A hundred text edits and one new section make 101 changes to the store, yet they must end in
    // a single rebuild. The new section changes the set of rows, so this time the model resets
    // instead of reporting changed data.
    const int before = sidebar.rebuildCount();
    for (int n = 0; n < 100; ++n)
        opened.store().blocks().setText("blk_one22222", "Typed " + std::to_string(n));
    opened.store().sections().create(opened.project().id, std::nullopt, 0, {.title = "Zero"});
    EXPECT_EQ(sidebar.rebuildCount(), before) << "nothing before the next pass";
    settle();
    EXPECT_EQ(sidebar.rebuildCount(), before + 1);
    EXPECT_EQ(reset.count(), 1);
    // A model reset makes a Qt view forget its current row, so the selection and the scroll
    // position have to be put back after it. Section 40 must stay selected although a new row now
    // stands above it.
    EXPECT_EQ(sidebar.rows().selected(), SidebarItem::section(sec(40)));
    EXPECT_EQ(scroll->value(), scrolled);
}

TEST(SidebarOutline, aClickSelectsARowAndItsChevronTogglesIt)
{
    SidebarWindow opened;
    auto* viewport = opened.sidebar->outline()->viewport();
    const QRect two = opened.rowRect(SidebarItem::section(sec(2)));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, two.center());
    EXPECT_EQ(opened.model->selection(), SidebarItem::section(sec(2)));
    EXPECT_TRUE(opened.sidebar->outline()->hasFocus());

    const auto& three
        = opened.sidebar->rows().row(opened.sidebar->rows().rowOf(SidebarItem::section(sec(3))));
    // The chevron's place is worked out before the click, because the click changes the rows that
    // the reference above points into.
    const QRect chevron = SidebarDelegate::chevronRect(opened.rowRect(SidebarItem::section(sec(3))), three);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, chevron.center());
    EXPECT_TRUE(opened.sidebar->collapsed().contains(sec(3)));
    EXPECT_EQ(opened.model->selection(), SidebarItem::section(sec(2))) << "the chevron does not select";

    // The manuscript header is found by its position, the row directly above the first section.
    const int header = opened.sidebar->rows().rowOf(SidebarItem::section(sec(1))) - 1;
    QTest::mouseClick(viewport, Qt::LeftButton, {},
        opened.sidebar->outline()->visualRect(opened.sidebar->rows().index(header)).center());
    EXPECT_EQ(opened.model->selection(), SidebarItem::section(sec(2))) << "headers select nothing";
}

TEST(SidebarOutline, chevronsAreEightPointMarksInTheSecondaryColourWithARowHighTarget)
{
    SidebarWindow opened;
    // Collapsing 32 while 3 stays expanded puts both forms of the chevron into one picture.
    opened.sidebar->toggle(sec(32));
    settle();
    const QImage image = opened.sidebar->outline()->viewport()->grab().toImage();
    const auto chevronOf = [&](int n) {
        const auto item = SidebarItem::section(sec(n));
        const auto& row = opened.sidebar->rows().row(opened.sidebar->rows().rowOf(item));
        return std::pair {SidebarDelegate::chevronRect(opened.rowRect(item), row),
            SidebarDelegate::chevronHitRect(opened.rowRect(item), row)};
    };
    struct Case {
        const char* name;
        int section;
        QSize mark; // the chevron's own size, turned a quarter while expanded
    };
    const Case cases[] = {{"expanded", 3, {8, 4}}, {"collapsed", 32, {4, 8}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [frame, hit] = chevronOf(c.section);
        // What stands out from the background, the frame's top left pixel.
        const QColor background = image.pixelColor(frame.topLeft());
        // A pixel belongs to the mark when its lightness differs from the background by at least
        // 40 on Qt's scale of 0 to 255. The absolute difference makes this work on light and dark
        // backgrounds alike.
        const Mark mark = markIn(image, frame, [&](QPoint at) {
            return std::abs(image.pixelColor(at).lightness() - background.lightness()) >= 40;
        });
        ASSERT_FALSE(mark.box.isEmpty());
        // The mark, widened by its bold stroke and its smoothed edges.
        EXPECT_GE(mark.box.width(), c.mark.width() + 1);
        // With the margin of 1 to 3 pixels, the expanded 8 by 4 mark may measure 9 to 11 across
        // and 5 to 7 down, and the collapsed one the reverse. A chevron that failed to turn would
        // miss both ranges.
        EXPECT_LE(mark.box.width(), c.mark.width() + 3);
        EXPECT_GE(mark.box.height(), c.mark.height() + 1);
        EXPECT_LE(mark.box.height(), c.mark.height() + 3);
        const QColor muted = Palette::muted();
        // Its darkest pixels are the secondary colour itself, not a paler smoothing of it.
        EXPECT_LE(std::abs(mark.darkest.red() - muted.red()), 6) << mark.darkest.name().toStdString();
        EXPECT_GT(mark.darkest.lightness(), Palette::ink().lightness() + 40) << "not ink";
        // The target is larger than the drawn mark: as high as the row and 16 wide, with the
        // middle of the mark inside it.
        EXPECT_EQ(hit.height(), SidebarDelegate::rowHeight);
        EXPECT_EQ(hit.width(), 16);
        EXPECT_TRUE(hit.contains(frame.center()));
    }

    // The target's edges toggle too.
    auto* viewport = opened.sidebar->outline()->viewport();
    const auto [frame, hit] = chevronOf(3);
    // Section 3 starts expanded, so the first corner collapses it and the opposite one expands it
    // again. The rectangle stays valid between the clicks, since collapsing 3 moves only rows
    // below it. QRect's bottomRight is the last pixel inside the rectangle, so that click still
    // lands on the target.
    for (const QPoint at : {hit.topLeft(), hit.bottomRight()}) {
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        settle();
    }
    EXPECT_FALSE(opened.sidebar->collapsed().contains(sec(3))) << "collapsed and expanded again";
    EXPECT_EQ(opened.model->selection(), SidebarItem::overview()) << "the chevron does not select";
}
