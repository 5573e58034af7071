// The gutter of a block: its help texts, what its grip's drag carries and shows, when it is seen,
// and rows that go while their menu is open or their grip is held.

#include "core/DragInProgress.h"
#include "core/DragPayloads.h"
#include "editor/blocks/BlockKindSymbols.h"
#include "editor/kit/PageTest.h"
#include "editor/kit/Projects.h"
#include "editor/row/BlockDrag.h"
#include "editor/row/BlockGutter.h"
#include "editor/row/GutterTarget.h"
#include "store/BlockOperations.h"
#include "store/LibraryStore.h"
#include "widgets/Fonts.h"
#include "widgets/Symbols.h"

#include <QCursor>
#include <QDrag>
#include <QGuiApplication>
#include <QMenu>

namespace editortest {
namespace {

class GutterTest : public PageTest {
protected:
    GutterTest()
    {
        open(makeProject("prj_aaaaaaaa", {makeChapter("sec_aaaaaaaa", "One",
                                              {makeBlock("blk_aaaaaaaa", "The ferry left at nine."),
                                                  makeBlock("blk_aaaaaaab", "", BlockKind::heading),
                                                  makeBlock("blk_aaaaaaac", "Last words.")})}));
        showPage("sec_aaaaaaaa");
    }

    BlockGutter& gutterOf(const std::string& blockID) const { return *page->row(blockID)->gutter(); }
};

TEST_F(GutterTest, helpTextsNameTheGripAndTheKind)
{
    EXPECT_EQ(gutterOf("blk_aaaaaaaa").grip()->toolTip(), "Drag to move");
    EXPECT_EQ(gutterOf("blk_aaaaaaaa").kindButton()->toolTip(), "Paragraph. Click for block options.");
    EXPECT_EQ(gutterOf("blk_aaaaaaab").kindButton()->toolTip(), "Heading. Click for block options.");
    EXPECT_EQ(gutterOf("blk_aaaaaaaa").grip()->cursor().shape(), Qt::OpenHandCursor);
    EXPECT_EQ(gutterOf("blk_aaaaaaaa").kindButton()->cursor().shape(), Qt::ArrowCursor);
    const auto grip = gutterOf("blk_aaaaaaaa").grip()->glyph();
    EXPECT_EQ(grip.deviceIndependentSize().toSize(), QSize(8, 13));
    // Every kind's symbol is one of the shell's icons.
    for (const auto& [kind, raw] : RawValues<BlockKind>::table)
        EXPECT_FALSE(Symbols::iconName(kindSymbol(kind)).isEmpty()) << raw;
}

TEST_F(GutterTest, theDragCarriesOnlyTheBlockReferenceAndPreviewsItsText)
{
    auto* grip = gutterOf("blk_aaaaaaaa").grip();
    std::unique_ptr<QDrag> drag(makeBlockDrag(grip, *block("blk_aaaaaaaa")));
    EXPECT_EQ(drag->source(), grip);
    EXPECT_EQ(drag->mimeData()->formats(), QStringList {blockReferenceMimeType});
    EXPECT_EQ(drag->mimeData()->data(blockReferenceMimeType), QByteArray(R"({"id":"blk_aaaaaaaa"})"));
    EXPECT_FALSE(drag->pixmap().isNull());
    EXPECT_LE(drag->pixmap().deviceIndependentSize().width(), 280);

    EXPECT_EQ(dragPreviewText(*block("blk_aaaaaaaa")), "The ferry left at nine.");
    EXPECT_EQ(dragPreviewText(*block("blk_aaaaaaab")), "Heading");
    EXPECT_EQ(dragPreviewText(makeBlock("blk_aaaaaaad", "")), "Paragraph");
    // A long text takes two lines at most, never more than 280 wide.
    const auto longText = makeBlock("blk_aaaaaaad", std::string(2000, 'w') + " words");
    const auto preview = dragPreview(longText, 1);
    EXPECT_LE(preview.width(), 280);
    EXPECT_LE(preview.height(), 2 * QFontMetrics(sansFont(12)).lineSpacing() + 18);
}

TEST_F(GutterTest, seenWhileThePointerIsOverTheRowOrTheBlockHasTheFocus)
{
    auto& gutter = gutterOf("blk_aaaaaaaa");
    EXPECT_FALSE(gutter.isShown());
    EXPECT_FALSE(gutter.grip()->isVisible());

    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(page->row("blk_aaaaaaaa"), &enter);
    EXPECT_TRUE(gutter.isShown());
    EXPECT_TRUE(gutter.kindButton()->isVisible());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(page->row("blk_aaaaaaaa"), &leave);
    EXPECT_FALSE(gutter.isShown());

    controller->focusBlock("blk_aaaaaaaa", Caret::end());
    settle();
    EXPECT_TRUE(gutter.isShown());
    EXPECT_FALSE(gutterOf("blk_aaaaaaac").isShown());
}

TEST_F(GutterTest, aMenuClosedAwayFromTheRowLeavesNoHoverBehind)
{
    auto& gutter = gutterOf("blk_aaaaaaac");
    auto* row = page->row("blk_aaaaaaac");
    QCursor::setPos(row->mapToGlobal(gutter.kindButton()->geometry().center()));
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(row, &enter);
    QEnterEvent enterButton(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(gutter.kindButton(), &enterButton);
    ASSERT_TRUE(gutter.kindButton()->isHovering());

    // The menu takes the pointer, which leaves the row without the row hearing of it.
    const QPointer<QMenu> menu = gutter.openMenu();
    ASSERT_TRUE(menu);
    settle();
    QCursor::setPos(row->mapToGlobal(QPoint(-500, -500)));
    menu->close();
    settle();
    EXPECT_FALSE(gutter.isShown());
    EXPECT_FALSE(gutter.kindButton()->isHovering());
}

TEST_F(GutterTest, aRowDeletedWhileItsMenuIsOpenTakesTheMenuAlong)
{
    auto& gutter = gutterOf("blk_aaaaaaac");
    const QPointer<QMenu> menu = gutter.openMenu();
    ASSERT_TRUE(menu);
    settle();
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(gutter.isShown());

    // An MCP client deletes the block while the author looks at its menu.
    store().blocks().remove("blk_aaaaaaac", false);
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(menu);
    EXPECT_EQ(page->row("blk_aaaaaaac"), nullptr);
    EXPECT_FALSE(model->actionError());

    // And a page closed under an open menu.
    const QPointer<QMenu> other = gutterOf("blk_aaaaaaaa").openMenu();
    settle();
    window.reset();
    EXPECT_FALSE(other);
}

TEST_F(GutterTest, aRowDeletedWhileItsGripIsHeldStartsNoDragAndLeavesNoHandCursor)
{
    auto* grip = gutterOf("blk_aaaaaaac").grip();
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(page->row("blk_aaaaaaac"), &enter);
    ASSERT_TRUE(grip->isVisible());
    QTest::mousePress(grip, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));

    store().blocks().remove("blk_aaaaaaac", false);
    settle();
    EXPECT_EQ(page->row("blk_aaaaaaac"), nullptr);
    EXPECT_FALSE(grip->isVisible());
    // Moving on past the drag distance starts nothing: the press belonged to the block that went.
    QMouseEvent move(QEvent::MouseMove, QPointF(40, 40), grip->mapToGlobal(QPointF(40, 40)), Qt::NoButton,
        Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grip, &move);
    QTest::mouseRelease(grip, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    settle();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // What is under the pointer now shows the arrow or the text cursor, never the hand.
    const auto at = page->viewport()->mapFromGlobal(grip->mapToGlobal(QPoint(10, 10)));
    if (auto* under = page->viewport()->childAt(at); under && under->isVisible()) {
        EXPECT_NE(under->cursor().shape(), Qt::OpenHandCursor);
    }
    EXPECT_FALSE(model->actionError());
}

TEST_F(GutterTest, aDropOutsideADragMovesAtOnce)
{
    EXPECT_TRUE(changeAfterDrag([] { return true; }));
    EXPECT_FALSE(changeAfterDrag([] { return false; }));
}

} // namespace
} // namespace editortest
