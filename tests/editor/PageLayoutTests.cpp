/*
 * Checks which items the section page shows for each kind of section and where they stand: header,
 * placeholder, rows, end zone, rule, grid and reading text. Each test shows a section of one small
 * project, acts through the store, the controller or the widgets, lets the page settle, and then
 * compares visibility and geometry. Distances are stated with the page's own constants, so a
 * changed constant moves the expectation with it. Several tests hold on to a widget pointer across
 * a change to prove that the page updates the widget in place.
 */
#include "core/DragPayloads.h"
#include "editor/blocks/BlockKeyFilter.h"
#include "editor/header/MenuLabel.h"
#include "editor/header/SectionHeader.h"
#include "editor/header/WordTargetAlert.h"
#include "editor/kit/PageTest.h"
#include "editor/kit/Projects.h"
#include "editor/page/EndZone.h"
#include "editor/page/StartWritingField.h"
#include "editor/reading/ReadingFindBar.h"
#include "editor/reading/ReadingView.h"
#include "overview/project/SectionGrid.h"
#include "store/ProjectOperations.h"
#include "store/SectionOperations.h"
#include "widgets/EditableTitle.h"
#include "widgets/Rule.h"
#include "widgets/SegmentedTabs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QScrollBar>

using namespace editortest;

namespace {

// The Night Ferry: "Part One" holds no blocks and two chapters, "The Last Crossing" (four blocks)
// and the empty "Far Shore". "The Crossing Back" has blocks and a subsection of its own.
class PageLayoutTest : public PageTest {
protected:
    PageLayoutTest()
    {
        auto ferry = nightFerry();
        auto back = makeChapter("sec_bbbbbbbb", "The Crossing Back",
            {makeBlock("blk_bbbbbbb1", "Mara turned the ferry round."),
                makeBlock("blk_bbbbbbb2", "Nobody spoke.")});
        back.children.push_back(
            makeChapter("sec_cccccccc", "Landfall", {makeBlock("blk_ccccccc1", "Land.")}));
        // push_back copies the chapter, so its subsection has to be added before this.
        ferry.sections.push_back(back);
        open(ferry);
    }

    static constexpr const char* partOne = "sec_aaaaaaac";
    static constexpr const char* lastCrossing = "sec_aaaaaaaa";
    static constexpr const char* farShore = "sec_aaaaaaab";
    static constexpr const char* crossingBack = "sec_bbbbbbbb";

    // Takes null as not shown, because some items may not exist at all. isVisible() is also false
    // when a parent is hidden, so this asks whether the item can really be seen.
    static bool shown(const QWidget* item) { return item && item->isVisible(); }
};

TEST_F(PageLayoutTest, theItemsOfEachKindOfSection)
{
    struct Case {
        const char* name;
        const char* sectionID;
        bool placeholder, endZone, rule, grid;
        int rows;
    };
    // The placeholder needs a section with neither blocks nor subsections, and the grid needs
    // subsections. The rule separates the two parts, so it needs both. The end zone is missing
    // only where subsections stand without blocks.
    const Case cases[] = {
        {"an empty section without subsections", farShore, true, true, false, false, 0},
        {"an empty section with subsections", partOne, false, false, false, true, 0},
        {"blocks and subsections", crossingBack, false, true, true, true, 2},
        {"blocks only", lastCrossing, false, true, false, false, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 1400 is high enough for every row to be in view, which lets the visible row count stand
        // for the number of blocks.
        showPage(c.sectionID, {1000, 1400});
        EXPECT_TRUE(shown(page->header()));
        EXPECT_EQ(page->header()->geometry().top(), SectionPage::topPadding);
        EXPECT_EQ(shown(page->startWritingField()), c.placeholder);
        EXPECT_EQ(shown(page->endZone()), c.endZone);
        EXPECT_EQ(shown(page->rule()), c.rule);
        EXPECT_EQ(shown(page->grid()), c.grid);
        EXPECT_EQ(page->visibleRowCount(), std::size_t(c.rows));
        EXPECT_FALSE(shown(page->notFoundView()));
    }
}

TEST_F(PageLayoutTest, theItemsStandInTheColumnAndTheBodyAtTheirDistances)
{
    showPage(farShore);
    const auto placeholder = page->startWritingField()->geometry();
    EXPECT_EQ(placeholder.left(), SectionPage::bodyLeft) << "the text's own left edge";
    // With no rows, the placeholder takes the place where the first row would start.
    EXPECT_EQ(placeholder.top(), page->columnTop());
    EXPECT_EQ(page->endZone()->geometry().top() - (placeholder.bottom() + 1), SectionPage::rowSpacing);
    EXPECT_GE(page->endZone()->height(), EndZone::minimumHeight);

    showPage(partOne);
    EXPECT_EQ(page->grid()->geometry().top(), page->columnTop()) << "the grid alone, at the column's place";
    EXPECT_EQ(page->grid()->geometry().left(), SectionPage::bodyLeft);
    EXPECT_EQ(page->grid()->cards().size(), 2u) << "the part's own chapters only";

    showPage(crossingBack, {1000, 1400});
    // From here the column is checked from top to bottom: last row, row spacing, end zone, body
    // spacing, a rule one pixel high, body spacing, grid. The 1 added to each bottom() is there
    // because QRect's bottom edge is its last pixel: top 100 and height 50 give 149.
    const auto last = page->rowRect("blk_bbbbbbb2");
    const auto zone = page->endZone()->geometry();
    const auto rule = page->rule()->geometry();
    const auto grid = page->grid()->geometry();
    EXPECT_EQ(zone.top() - (last.bottom() + 1), SectionPage::rowSpacing);
    EXPECT_EQ(rule.top() - (zone.bottom() + 1), SectionPage::bodySpacing);
    EXPECT_EQ(rule.height(), 1);
    EXPECT_EQ(grid.top() - (rule.bottom() + 1), SectionPage::bodySpacing);
    // "Landfall" is the only child of this chapter.
    EXPECT_EQ(page->grid()->cards().size(), 1u);
}

TEST_F(PageLayoutTest, aSectionThatCannotBeFoundSaysSo)
{
    // No section of the open project has this id.
    showPage("sec_zzzzzzzz");
    // Stops here on failure, since the search for the label below goes through this view.
    ASSERT_TRUE(shown(page->notFoundView()));
    EXPECT_FALSE(page->viewport()->isVisible());
    EXPECT_FALSE(controller->keyFilter()->isActive()) << "nothing of the page is wired to it";
    bool said = false;
    // Looks through all labels of the view, so the check does not depend on their order or number.
    for (auto* label : page->notFoundView()->findChildren<QLabel*>())
        said = said || label->text() == "Section not found";
    EXPECT_TRUE(said);
}

// The grid, the end zone and the placeholder follow the store in place, as the rows do.
TEST_F(PageLayoutTest, itemsFollowTheStoreWithoutARebuild)
{
    showPage(farShore);
    // Both pointers are taken before the change. The grid is hidden at this point but already
    // exists, as the check that this same object is shown later proves.
    auto* header = page->header();
    auto* grid = page->grid();
    // The new section goes under the empty one, which turns it into the kind that shows the grid
    // alone.
    store().sections().create(model->projectID().value(), farShore, std::nullopt, {.title = "Cove"});
    settle();
    EXPECT_EQ(page->header(), header);
    EXPECT_EQ(page->grid(), grid);
    EXPECT_TRUE(shown(grid));
    EXPECT_FALSE(shown(page->startWritingField()))
        << "an empty section with a subsection shows the grid only";
    EXPECT_FALSE(shown(page->endZone()));
    ASSERT_EQ(grid->cards().size(), 1u);

    // Takes the new subsection back, so the change must work in both directions: the placeholder
    // returns and the grid hides.
    undo->undo();
    settle();
    EXPECT_TRUE(shown(page->startWritingField()));
    EXPECT_FALSE(shown(grid));
}

TEST_F(PageLayoutTest, typingFastIntoStartWritingMakesOneParagraphWithTheCaretAtItsEnd)
{
    showPage(farShore);
    auto* placeholder = page->startWritingField();
    EXPECT_EQ(placeholder->placeholderText(), "Start writing…");
    controller->focusLater(EditorFocus::placeholder());
    settle();
    ASSERT_TRUE(placeholder->hasFocus());
    EXPECT_EQ(controller->focus(), EditorFocus::placeholder());

    // All three reach the field before the focus has moved on.
    QTest::keyClick(placeholder, Qt::Key_A);
    // No settle() between the keys, so the later ones still go to the placeholder although the
    // first has already called for a block. They must join that block's text and not start blocks
    // of their own.
    QTest::keyClick(placeholder, Qt::Key_B);
    QTest::keyClick(placeholder, Qt::Key_C);
    settle();
    const auto blocks = controller->blocks();
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].kind, BlockKind::paragraph);
    EXPECT_EQ(blocks[0].text.str(), "abc");
    // The typed text has moved to the block; anything left here would show again the next time the
    // section is empty.
    EXPECT_TRUE(placeholder->toPlainText().isEmpty());
    EXPECT_FALSE(shown(placeholder));
    auto* edit = field(blocks[0].id);
    ASSERT_TRUE(edit->hasFocus());
    // After "abc" the caret is at 3, so typing goes on in the new field where it left off.
    EXPECT_EQ(edit->textCursor().position(), 3);
}

TEST_F(PageLayoutTest, theEndZoneAddsAndReceivesBlocks)
{
    showPage(lastCrossing);
    auto* zone = page->endZone();
    EXPECT_TRUE(zone->addIllustrationButton()->toolTip().endsWith("Ctrl+Shift+I adds one at the caret."));
    EXPECT_TRUE(shown(zone->addIllustrationButton())) << "pictures are allowed while the switch is unset";

    zone->addParagraphButton()->click();
    settle();
    auto blocks = controller->blocks();
    // Four blocks from the start plus the new empty one, which also takes the focus.
    ASSERT_EQ(blocks.size(), 5u);
    EXPECT_TRUE(blocks.back().text.str().empty());
    EXPECT_TRUE(field(blocks.back().id)->hasFocus());

    // The first block dropped on the zone goes to the end; the line is drawn over the zone.
    const auto data = makeMimeData(BlockReference {"blk_aaaaaaaa"});
    // Read after the paragraph was added, because the extra row has pushed the zone down.
    const auto at = page->endZone()->geometry().center();
    EXPECT_TRUE(drag(QEvent::DragEnter, *data, at));
    EXPECT_TRUE(page->endDropTargeted());
    EXPECT_TRUE(drag(QEvent::Drop, *data, at));
    settle();
    EXPECT_FALSE(page->endDropTargeted());
    EXPECT_EQ(controller->blocks().back().id, "blk_aaaaaaaa");

    // The project's picture setting reaches the zone while the page is open, and hides one button
    // without touching the other.
    store().library().update(project()->id, {.artDirection = {.pictures = false}}, false);
    settle();
    EXPECT_FALSE(shown(zone->addIllustrationButton()));
    EXPECT_TRUE(shown(zone->addParagraphButton()));
}

TEST_F(PageLayoutTest, thePageKeepsItsColumnAndHeaderWhereTheyAreWhenItStartsToScroll)
{
    // Collects the visible scroll bars among all the page's descendants, so the test sees the bar
    // a reader sees, whether or not that is verticalScrollBar().
    const auto shownBars = [this] {
        std::vector<QScrollBar*> bars;
        for (auto* bar : page->findChildren<QScrollBar*>()) {
            if (bar->isVisible())
                bars.push_back(bar);
        }
        return bars;
    };
    showPage(lastCrossing, {800, 2000});
    ASSERT_TRUE(shownBars().empty()) << "all of it in view";
    // Geometry without a scroll bar, to compare with after the window gets lower. The width stays
    // 800, so any difference would come from the bar taking space.
    const QRect header = page->header()->geometry();
    const QRect row = page->row("blk_aaaaaaaa")->geometry();

    window->resize(800, 300);
    settleHeights();
    const auto bars = shownBars();
    ASSERT_EQ(bars.size(), 1u) << "it scrolls";
    EXPECT_EQ(page->header()->width(), header.width());
    EXPECT_EQ(page->row("blk_aaaaaaaa")->geometry().left(), row.left());
    EXPECT_EQ(page->row("blk_aaaaaaaa")->geometry().width(), row.width());
    // The bar lies over the margin: on a page 800 wide its left edge is at 800 minus bodyRight or
    // further right, clear of the text column.
    EXPECT_GE(bars[0]->geometry().left(), page->width() - SectionPage::bodyRight) << "over the right margin";

    bars[0]->setValue(bars[0]->maximum());
    settle();
    EXPECT_EQ(page->verticalScrollBar()->value(), bars[0]->maximum()) << "the shown bar scrolls the page";
}

TEST_F(PageLayoutTest, theFindBarWhileReadingCoversNoControlOfTheHeader)
{
    // A chapter long enough to scroll.
    auto ferry = nightFerry();
    // A reference into the local project, so the blocks added below are in it when open() is
    // called.
    auto& blocks = ferry.sections[0].children[0].blocks;
    // Guards the two index steps above: if the sample project were arranged differently, the
    // blocks would end up in another chapter.
    ASSERT_EQ(ferry.sections[0].children[0].id, lastCrossing);
    // Counting from 1000 keeps all ids the same length, from "blk_long1000" to "blk_long1059".
    // With the four original blocks the chapter has 64.
    for (int index = 0; index < 60; ++index)
        blocks.push_back(
            makeBlock("blk_long" + std::to_string(1000 + index), "The ferry leaned into the swell."));
    // The fixture has already opened the shorter project; this puts the longer one in its place
    // before the page is shown.
    open(ferry);
    showPage(lastCrossing, {900, 500});
    page->setMode(SectionMode::read);
    settle();
    page->readingView()->openFindBar();
    settle();
    auto* bar = page->readingView()->findBar();
    ASSERT_TRUE(bar->isVisible());
    // As a child of the page, the bar has its geometry in page coordinates, which is what the
    // controls are mapped to below.
    ASSERT_EQ(bar->parentWidget(), page);
    auto* header = page->header();
    for (QWidget* control : {static_cast<QWidget*>(header->modeTabs()),
             static_cast<QWidget*>(header->kindMenu()), static_cast<QWidget*>(&header->title())}) {
        // The controls sit at different depths inside the header, so their own geometry() could
        // not be compared with the bar's.
        const QRect rect(control->mapTo(page, QPoint()), control->size());
        EXPECT_FALSE(rect.intersects(bar->geometry())) << control->metaObject()->className();
    }

    // Once the header has scrolled away, the bar keeps to the top of the page.
    page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum());
    settle();
    EXPECT_EQ(bar->geometry().top(), page->viewport()->geometry().top() + ReadingView::findBarInset);
}

TEST_F(PageLayoutTest, readModeShowsTheReadingTextInPlaceOfRowsZoneAndGrid)
{
    showPage(partOne);
    auto* header = page->header();
    // The author flips the header's switch.
    Q_EMIT header->modeChosen(SectionMode::read);
    settle();
    ASSERT_TRUE(shown(page->readingView()));
    EXPECT_EQ(page->readingView()->geometry().top(), page->columnTop());
    // The view starts to the left of the text by its own padding, so the words line up with the
    // edge the blocks use.
    EXPECT_EQ(page->readingView()->geometry().left() + ReadingView::leadingPadding, SectionPage::bodyLeft);
    EXPECT_FALSE(shown(page->grid()));
    EXPECT_FALSE(shown(page->endZone()));
    EXPECT_EQ(page->header(), header);
    // The signal only reports the choice; the header's mode has to follow once the page has taken
    // it up.
    EXPECT_EQ(page->header()->mode(), SectionMode::read);

    page->setMode(SectionMode::edit);
    settle();
    // Leaving read mode removes the reading view altogether, not just from sight, so a pointer to
    // it must not be kept across the switch.
    EXPECT_EQ(page->readingView(), nullptr);
    EXPECT_TRUE(shown(page->grid()));

    // Return in the title while reading goes back to the blocks, caret in the first.
    showPage(lastCrossing);
    // Read mode has no block fields, so the page must first return to editing before the first
    // block can take the focus.
    page->setMode(SectionMode::read);
    Q_EMIT page->header()->titleSubmitted();
    settle();
    EXPECT_EQ(page->mode(), SectionMode::edit);
    ASSERT_TRUE(field("blk_aaaaaaaa")->hasFocus());
}

} // namespace
