/*
 * Checks how a page is brought to a requested block, and how a long section shows a skeleton
 * before its page is made. A request is set on the model; the page that holds the block takes it
 * up, centres the row, lights the flash and clears the request, while other requests are left in
 * place. Time is moved by hand: advance pushes the queue's clock forward and settles, so a delay
 * can be checked one millisecond before its end and again at it. Reduced motion is set on a shared
 * instance, so the fixture's destructor must lift it again.
 */
#include "core/SidebarItem.h"
#include "editor/blocks/BlockKeyFilter.h"
#include "editor/kit/PageTest.h"
#include "editor/kit/Projects.h"
#include "editor/page/DeferredSectionEditor.h"
#include "editor/page/PageReveal.h"
#include "editor/page/SectionSkeleton.h"
#include "mcp/tools/ToolRegistry.h"
#include "widgets/ReduceMotion.h"
#include "window/DetailView.h"

#include <QAnimationDriver>
#include <QPointer>

using namespace editortest;

namespace {

// Writes n as two digits in base 31, over an alphabet of 31 signs. For 'l' and 150, 150 / 31 = 4
// gives e and 150 % 31 = 26 gives 5, so the id is blk_lllllle5. Ids are distinct for n from 0 to
// 960; beyond that the first index runs off the alphabet.
std::string blockID(char section, int n)
{
    return std::string("blk_") + section + section + section + section + section + section
        + "abcdefghjkmnpqrstuvwxyz23456789"[n / 31] + "abcdefghjkmnpqrstuvwxyz23456789"[n % 31];
}

// Stands in for the animation clock while it lives: time does not move, so an animation that
// starts stays running however long the machine takes to get to the test's look at it.
class StoppedAnimationClock : public QAnimationDriver {
public:
    StoppedAnimationClock() { install(); }
    ~StoppedAnimationClock() override { uninstall(); }
    qint64 elapsed() const override { return 0; }
};

// Paragraph i gets blockID(section, i), counted from 0, so the tests can name a block by its place
// in the chapter.
std::vector<Block> paragraphsIn(char section, int count)
{
    std::vector<Block> blocks;
    for (int i = 0; i < count; ++i)
        blocks.push_back(makeBlock(blockID(section, i), "Paragraph " + std::to_string(i) + " of the crossing."));
    return blocks;
}

// A long chapter of 200 paragraphs, chapters of 12 and 13, and a part whose 40 blocks are all in
// its chapters. Motion is reduced, as the tests want every scroll at once.
class PageRevealTest : public PageTest {
protected:
    PageRevealTest()
    {
        ReduceMotion::instance().setOverride(true);
        auto part = Section {.id = "sec_pppppppp", .title = "Part", .kind = SectionKind::part};
        part.children.push_back(makeChapter("sec_qqqqqqqq", "Inside one", paragraphsIn('q', 20)));
        part.children.push_back(makeChapter("sec_rrrrrrrr", "Inside two", paragraphsIn('r', 20)));
        open(makeProject("prj_aaaaaaaa",
            {makeChapter("sec_llllllll", "Long", paragraphsIn('l', 200)),
                makeChapter("sec_mmmmmmmm", "Twelve", paragraphsIn('m', 12)),
                makeChapter("sec_nnnnnnnn", "Thirteen", paragraphsIn('n', 13)), part}));
    }
    ~PageRevealTest() override { ReduceMotion::instance().setOverride(std::nullopt); }

    // The queue moves first and settling follows, so whatever the due work sets in motion is
    // finished before the test looks.
    void advance(MainQueue::Clock::duration by)
    {
        queue.advance(by);
        settle();
    }

    bool isCentred(const std::string& id) const
    {
        const auto row = page->rowRect(id);
        // One pixel of slack absorbs the integer halves: a viewport 701 px high has its middle at
        // 350, and a row of even height has no exact middle pixel.
        return std::abs(row.center().y() - page->viewport()->height() / 2) <= 1;
    }

    // Makes the editor directly for a section, with no selection and no DetailView. The caller
    // owns it and may pass an id the project does not have.
    std::unique_ptr<DeferredSectionEditor> showEditor(const std::string& sectionID)
    {
        auto editor = std::make_unique<DeferredSectionEditor>(*model, sectionID);
        editor->resize(900, 700);
        editor->show();
        settle();
        return editor;
    }
};

TEST_F(PageRevealTest, aRevealFromReadModeEditsCentresFlashesAndLetsGo)
{
    showPage("sec_llllllll");
    page->setMode(SectionMode::read);
    const auto target = blockID('l', 150);
    model->setRevealBlockID(target);
    // The mode is checked before settle() because it has to change inside the call that sets the
    // request; scrolling, the flash and the clearing of the request may come later.
    EXPECT_EQ(page->mode(), SectionMode::edit) << "at once";
    settle();
    EXPECT_TRUE(isCentred(target));
    EXPECT_EQ(controller->flashBlockID(), target);
    EXPECT_EQ(model->revealBlockID(), std::nullopt);
    EXPECT_FALSE(page->isScrollAnimating()) << "motion is reduced";

    advance(PageReveal::flashDuration - 1ms);
    EXPECT_EQ(controller->flashBlockID(), target);
    advance(1ms);
    EXPECT_EQ(controller->flashBlockID(), std::nullopt);
}

TEST_F(PageRevealTest, theSecondOfTwoRevealsKeepsItsFlashForItsOwnTime)
{
    showPage("sec_llllllll");
    model->setRevealBlockID(blockID('l', 20));
    settle();
    advance(500ms);
    model->setRevealBlockID(blockID('l', 120));
    settle();
    EXPECT_TRUE(isCentred(blockID('l', 120)));
    EXPECT_EQ(controller->flashBlockID(), blockID('l', 120));
    // The second reveal starts at 500 ms, so this check falls at 1200 ms on the first one's count
    // and 700 ms on its own. The last check comes when the second is 1200 ms old. A clearing that
    // did not look at which block is flashing would put the second one out early.
    advance(700ms);
    EXPECT_EQ(controller->flashBlockID(), blockID('l', 120)) << "the first reveal's clearing leaves it";
    advance(500ms);
    EXPECT_EQ(controller->flashBlockID(), std::nullopt);
}

TEST_F(PageRevealTest, aRequestForABlockElsewhereIsLeftForItsOwnPage)
{
    showPage("sec_pppppppp");
    model->setRevealBlockID(blockID('q', 3));
    settle();
    EXPECT_EQ(model->revealBlockID(), blockID('q', 3)) << "a block of a subsection is not this page's";
    EXPECT_EQ(controller->flashBlockID(), std::nullopt);

    // A request made between this page's reveal and its delayed step is kept.
    showPage("sec_llllllll");
    model->setRevealBlockID(blockID('l', 40));
    // Nothing settles between the two requests, so the page has taken up the first while the model
    // already holds the second. The page's delayed step may clear the request only if it is still
    // its own, or the second would be lost.
    model->setRevealBlockID(blockID('q', 3));
    settle();
    EXPECT_EQ(controller->flashBlockID(), blockID('l', 40));
    EXPECT_EQ(model->revealBlockID(), blockID('q', 3));
}

TEST_F(PageRevealTest, aRevealMotionAllowsIsAnimated)
{
    ReduceMotion::instance().setOverride(false);
    // In place before the reveal, so that the scroll starts on the stopped clock and is still
    // running when it is checked.
    const StoppedAnimationClock clock;
    showPage("sec_llllllll");
    model->setRevealBlockID(blockID('l', 150));
    settle();
    EXPECT_TRUE(page->isScrollAnimating());
    EXPECT_EQ(controller->flashBlockID(), blockID('l', 150));
}

TEST_F(PageRevealTest, longSectionsShowTheSkeletonFirst)
{
    struct Case {
        const char* sectionID;
        bool atOnce;
    };
    // The limit lies between 12 and 13 blocks of the section's own: the part, with 40 blocks in
    // its chapters and none directly, is ready at once. So is an id that no section has.
    for (const auto& c : {Case {"sec_mmmmmmmm", true}, Case {"sec_nnnnnnnn", false},
             Case {"sec_pppppppp", true}, Case {"sec_zzzzzzzz", true}}) {
        SCOPED_TRACE(c.sectionID);
        auto editor = showEditor(c.sectionID);
        EXPECT_EQ(editor->isReady(), c.atOnce);
        EXPECT_EQ(editor->skeleton() != nullptr, !c.atOnce);
        // One millisecond short of the time nothing may have changed; the next millisecond makes
        // the switch. Editors that were ready at once must stay so through both.
        advance(DeferredSectionEditor::skeletonTime - 1ms);
        EXPECT_EQ(editor->isReady(), c.atOnce);
        advance(1ms);
        EXPECT_TRUE(editor->isReady());
        EXPECT_EQ(editor->skeleton(), nullptr);
        EXPECT_TRUE(editor->page()->isVisible());
    }
}

TEST_F(PageRevealTest, choosingAnotherSectionDuringTheSkeletonCallsOffItsSwitch)
{
    DetailView detail(*model);
    detail.resize(900, 700);
    detail.show();
    model->setSelection(SidebarItem::section("sec_nnnnnnnn"));
    settle();
    // A QPointer, because choosing another section may delete this editor; it then reads as null
    // instead of dangling. Both outcomes are accepted below, as long as no page was made.
    QPointer first = qobject_cast<DeferredSectionEditor*>(detail.content());
    ASSERT_TRUE(first);
    ASSERT_FALSE(first->isReady());

    model->setSelection(SidebarItem::section("sec_llllllll"));
    settle();
    auto* second = qobject_cast<DeferredSectionEditor*>(detail.content());
    ASSERT_NE(second, first.data());
    advance(DeferredSectionEditor::skeletonTime);
    EXPECT_TRUE(!first || !first->isReady()) << "the page it would have made is never made";
    EXPECT_TRUE(second->isReady());
}

// The author clicks a card in the review panel for a block of a long section that is not open.
TEST_F(PageRevealTest, aRevealAskedWithTheChoiceOfItsSectionIsCarriedOut)
{
    DetailView detail(*model);
    detail.resize(900, 700);
    detail.show();
    model->setSelection(SidebarItem::section("sec_mmmmmmmm"));
    settle();
    // Index 12 is the last of the chapter's 13 paragraphs. This one call both selects the block's
    // section and leaves the request for the page, which does not exist yet.
    model->revealBlock(blockID('n', 12));
    settle();
    auto* editor = qobject_cast<DeferredSectionEditor*>(detail.content());
    ASSERT_EQ(editor->sectionID(), "sec_nnnnnnnn");
    advance(DeferredSectionEditor::skeletonTime);
    ASSERT_TRUE(editor->isReady());
    EXPECT_EQ(model->revealBlockID(), blockID('n', 12)) << "the page waits to settle";
    // The second of two waits in a row: the skeleton's time makes the page, and only then does the
    // page's own delay run. The request has to survive in the model through both.
    advance(PageReveal::delayOnShow);
    EXPECT_EQ(model->revealBlockID(), std::nullopt);
    EXPECT_EQ(editor->controller().flashBlockID(), blockID('n', 12));
}

TEST_F(PageRevealTest, aClientDeletingTheOpenSectionClosesThePage)
{
    DetailView detail(*model);
    detail.resize(900, 700);
    detail.show();
    model->setSelection(SidebarItem::section("sec_llllllll"));
    advance(DeferredSectionEditor::skeletonTime);
    QPointer editor = qobject_cast<DeferredSectionEditor*>(detail.content());
    ASSERT_TRUE(editor && editor->isReady());
    // Leaves as much as possible under way when the section goes: a focused block with its key
    // filter active, and a reveal whose flash has not run out.
    editor->controller().focusBlock(blockID('l', 3), Caret::end());
    model->setRevealBlockID(blockID('l', 30));
    settle();
    const QPointer<BlockKeyFilter> filter(editor->controller().keyFilter());
    ASSERT_TRUE(filter->isActive());

    model->registry().call("delete_section", JSONValue::Object {{"section_id", JSONValue("sec_llllllll")}}, "Claude");
    settle();
    EXPECT_NE(detail.content(), editor.data());
    EXPECT_TRUE(!filter || !filter->isActive());
    // Qt holds deleteLater() back until control returns to the event loop, so the deletion is
    // delivered by hand here before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(editor);
    // Nothing is expected afterwards: a clearing of the flash that is still queued comes due here,
    // and must not reach into the deleted page.
    advance(PageReveal::flashDuration);
}

} // namespace
