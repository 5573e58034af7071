#include "editor/header/SectionHeader.h"
#include "editor/kit/PageTest.h"
#include "editor/kit/Projects.h"
#include "editor/reading/ReadingFindBar.h"
#include "editor/reading/ReadingTextView.h"
#include "editor/reading/ReadingView.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>

#include <string>

using namespace editortest;

namespace {

// "The Last Crossing" of the Night Ferry, long enough to scroll.
class FindInSectionTest : public PageTest {
protected:
    static constexpr const char* lastCrossing = "sec_aaaaaaaa";

    FindInSectionTest()
    {
        auto ferry = nightFerry();
        auto& blocks = ferry.sections[0].children[0].blocks;
        for (int index = 0; index < 60; ++index)
            blocks.push_back(makeBlock("blk_long" + std::to_string(1000 + index), "The swell came on."));
        blocks.push_back(makeBlock("blk_lastline", "The lights of the far shore."));
        open(ferry);
        showPage(lastCrossing, {900, 500});
    }

    void pressFind(QWidget* target)
    {
        QTest::keyClick(target, Qt::Key_F, Qt::ControlModifier);
        settle();
    }

    ReadingFindBar* bar() const { return page->readingView() ? page->readingView()->findBar() : nullptr; }
    ReadingTextView& text() const { return *page->readingView()->textView(); }

    // The selected match where the page shows it.
    QRect matchInPage() const
    {
        auto start = text().textCursor();
        start.setPosition(start.selectionStart());
        const auto rect = text().cursorRect(start).united(text().cursorRect(text().textCursor()));
        return {text().viewport()->mapTo(page, rect.topLeft()), rect.size()};
    }
    QRect viewportInPage() const { return page->viewport()->geometry(); }
};

// The bar takes a room of its own under the header, so the first lines of the text stay in view
// and a match among them is seen; once the page has scrolled, a match is never left under it.
TEST_F(FindInSectionTest, theFindBarTakesItsOwnRoomAndNeverHidesTheMatch)
{
    page->setMode(SectionMode::read);
    settle();
    const int textTop = text().mapTo(page, QPoint()).y();
    page->readingView()->openFindBar();
    settle();
    ASSERT_TRUE(bar()->isVisible());
    const QRect header(page->header()->mapTo(page, QPoint()), page->header()->size());
    EXPECT_GE(bar()->geometry().top(), header.bottom());
    EXPECT_GT(text().mapTo(page, QPoint()).y(), bar()->geometry().bottom()) << "the text moved down under it";
    EXPECT_GE(text().mapTo(page, QPoint()).y(), textTop + bar()->height());

    QTest::keyClicks(bar()->field(), "Saltmere");
    settle();
    EXPECT_EQ(bar()->status(), "1 of 1");
    EXPECT_FALSE(matchInPage().intersects(bar()->geometry()));
    EXPECT_TRUE(viewportInPage().contains(matchInPage()));

    // From the end of the text, the first match is brought back into view, clear of the bar.
    page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum());
    settle();
    bar()->field()->selectAll();
    QTest::keyClicks(bar()->field(), "swell");
    QTest::keyClick(bar()->field(), Qt::Key_Return);
    settle();
    EXPECT_FALSE(matchInPage().intersects(bar()->geometry())) << bar()->status().toStdString();
    EXPECT_TRUE(viewportInPage().contains(matchInPage()));

    // Escape closes the bar, takes the highlight away and gives the room back.
    QTest::keyClick(bar()->field(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(bar()->isVisible());
    EXPECT_FALSE(text().textCursor().hasSelection());
    EXPECT_TRUE(text().hasFocus());
    page->verticalScrollBar()->setValue(0);
    settle();
    EXPECT_EQ(text().mapTo(page, QPoint()).y(), textTop);
}

// While the section is read, Ctrl+F opens the bar wherever the focus is: on the Edit/Read switch
// just clicked, or nowhere in the page.
TEST_F(FindInSectionTest, ctrlFOpensTheFindBarFromAnywhereWhileReading)
{
    auto* tabs = page->header()->modeTabs();
    page->setMode(SectionMode::read);
    settle();
    for (QWidget* from : {static_cast<QWidget*>(tabs), window.get()}) {
        SCOPED_TRACE(from->metaObject()->className());
        from->setFocus(Qt::MouseFocusReason);
        settle();
        pressFind(from);
        ASSERT_TRUE(bar()->isVisible());
        EXPECT_TRUE(bar()->field()->hasFocus());
        QTest::keyClick(bar()->field(), Qt::Key_Escape);
        settle();
        ASSERT_FALSE(bar()->isVisible());
    }
}

// The blocks have no find: Ctrl+F in a block reads the section with the bar open, and the words
// typed next go into the bar, not into the text.
TEST_F(FindInSectionTest, ctrlFWhileEditingReadsTheSectionWithTheBarOpen)
{
    controller->focusBlock("blk_aaaaaaaa", Caret::end());
    settle();
    auto* block = page->row("blk_aaaaaaaa")->field();
    ASSERT_TRUE(block->hasFocus());
    const auto before = textOf("blk_aaaaaaaa");

    pressFind(block);
    EXPECT_EQ(page->mode(), SectionMode::read);
    EXPECT_EQ(page->header()->mode(), SectionMode::read) << "the switch shows it";
    ASSERT_NE(bar(), nullptr);
    ASSERT_TRUE(bar()->isVisible());
    ASSERT_TRUE(bar()->field()->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), "ferry");
    settle();
    EXPECT_EQ(bar()->field()->text(), "ferry");
    EXPECT_EQ(textOf("blk_aaaaaaaa"), before);
    EXPECT_EQ(bar()->status(), "1 of 1");
}

} // namespace
