/*
 * Tests the section page as a whole: each test opens a project, shows one section, changes
 * something, and compares the page's rows, focus and geometry with the store. Changes come in
 * through store calls, key presses, synthetic drag events or a scripted assistant service. The
 * page catches up only after settle(), so checks on rows and focus follow it, while
 * settleHeights() waits for row measuring to end. The fixtures differ in scale: one section of
 * 2000 blocks for row reuse and scrolling, eight short paragraphs for drops and typing, and a
 * single block for the assistant's notice.
 */
#include "assistant/AssistantCatalog.h"
#include "assistant/AssistantWorkingRow.h"
#include "core/DragPayloads.h"
#include "editor/kit/PageTest.h"
#include "editor/kit/Projects.h"
#include "editor/kit/Typing.h"
#include "editor/page/EndZone.h"
#include "store/BlockOperations.h"
#include "support/LargeProject.h"

#include <QApplication>
#include <QLabel>
#include <QScrollBar>

using namespace editortest;

namespace {

// Opens a section of 2000 blocks, next to a second section of the same project and a second
// project. Those two exist so that a test can change something the page is not showing.
class LongSectionTest : public PageTest {
protected:
    LongSectionTest()
    {
        // The extra section has to be in the project before open() is given it.
        made.project.sections.push_back(
            makeChapter("sec_zzzzzzzz", "Elsewhere", {makeBlock("blk_zzzzzzzz", "Far.")}));
        home.addProjects({makeProject(
            "prj_bbbbbbbb", {makeChapter("sec_yyyyyyyy", "Other", {makeBlock("blk_yyyyyyyy", "Other.")})})});
        open(made.project);
        const auto section = findSection(made.project, made.longSectionID);
        for (const auto& b : section->blocks)
            ids.push_back(b.id);
    }

    vellory::testdata::ProjectWithEditorSections made
        = vellory::testdata::makeLargeProjectWithEditorSections();
    // Block ids in the order they had at opening. A test that inserts, deletes or moves blocks
    // still reaches the same block through the same index, but the index is then no longer its
    // position.
    std::vector<std::string> ids;
};

// The heart of the page: whatever changes the project, the field with the caret stays the same
// object with its focus, caret and selection, and only the rows a notice names are bound again.
TEST_F(LongSectionTest, changesFromAnywhereKeepTheFieldFocusCaretAndSelection)
{
    showPage(made.longSectionID);
    // Row 1000 of 2000 has plenty of rows on both sides, so the cases below can change the order
    // above it and move a block across it.
    const auto& target = ids[1000];
    controller->focusBlock(target, Caret::at(5));
    settle();
    auto* edit = field(target);
    ASSERT_TRUE(edit->hasFocus());
    auto selection = edit->textCursor();
    selection.setPosition(5);
    // Anchor 5 and position 12 give a selection with a direction, so a field that restored only
    // the caret would fail the anchor check.
    selection.setPosition(12, QTextCursor::KeepAnchor);
    edit->setTextCursor(selection);

    struct Case {
        const char* name;
        std::function<void()> change;
        // The exact list of rows bound again, in order. An empty list means that the change, even
        // one that shifts the row's position, binds nothing.
        std::vector<std::string> rebound;
        // Anchor first, then caret position, both expected after the change.
        std::pair<int, int> selection;
    };
    // The cases run in this order on one store, and each starts from what the last one left. The
    // insert at 999 pushes the target from position 1000 to 1001, the delete of ids[998] brings it
    // back to 1000, and moving ids[997] below it leaves it at 999. The shrinking text comes last
    // because it cuts the selection that the others expect whole: "Short." has 6 characters, so
    // the caret at 12 is held to 6 and the anchor stays at 5.
    const Case cases[] = {
        {"its own text",
            [&] {
                store().blocks().update(
                    target, "Rewritten by a client, longer than before.", std::nullopt, true);
            },
            {target}, {5, 12}},
        {"another block's text",
            [&] { store().blocks().update(ids[1001], "Also rewritten.", std::nullopt, true); }, {ids[1001]},
            {5, 12}},
        {"an insert",
            [&] {
                store().blocks().insert({Block::make(BlockKind::paragraph, "New.")}, made.longSectionID, 999);
            },
            {}, {5, 12}},
        {"a delete", [&] { store().blocks().remove(ids[998], false); }, {}, {5, 12}},
        {"a move", [&] { store().blocks().move(ids[997], std::nullopt, 1005); }, {}, {5, 12}},
        {"an undo", [&] { undo->undo(); }, {}, {5, 12}},
        {"another section", [&] { store().blocks().update("blk_zzzzzzzz", "Near.", std::nullopt, true); }, {},
            {5, 12}},
        {"another project", [&] { store().blocks().update("blk_yyyyyyyy", "Changed.", std::nullopt, true); },
            {}, {5, 12}},
        {"its text shrinking", [&] { store().blocks().update(target, "Short.", std::nullopt, true); },
            {target}, {5, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the record, so that the list compared below holds this case's rows and not those
        // of showPage() or an earlier case.
        page->forgetReboundBlocks();
        act(c.change);
        settle();
        EXPECT_EQ(page->reboundBlocks(), c.rebound);
        // Has to stop the test on failure: the checks below read through edit, which may no longer
        // exist if the row was given another field.
        ASSERT_EQ(field(target), edit) << "the same field";
        EXPECT_TRUE(edit->hasFocus());
        EXPECT_EQ(controller->focus(), EditorFocus::block(target));
        EXPECT_EQ(edit->textCursor().anchor(), c.selection.first);
        EXPECT_EQ(edit->textCursor().position(), c.selection.second);
        // The field must also show the store's text; keeping the caret by ignoring the change
        // would not pass.
        EXPECT_EQ(edit->text().toStdString(), textOf(target));
    }
}

// From the key to the notices followed, the typed block is found once, by the store: the model and
// the page read it where the store found it, and only its row is bound again.
TEST_F(LongSectionTest, aKeystrokeFindsItsBlockOnceAndBindsOnlyItsRow)
{
    showPage(made.longSectionID);
    const auto& target = ids[1000];
    controller->focusBlock(target, Caret::end());
    settle();
    // Worked out before any key is pressed. The loop types "a" and then "b", so both the store and
    // the field must end with the original text plus "ab".
    const auto typed = textOf(target) + "a";
    for (const bool firstOfBurst : {true, false}) {
        SCOPED_TRACE(firstOfBurst ? "first keystroke of a burst" : "later keystroke");
        // Another object looked for in between: the keystroke has its block to find.
        store().locate(ids[5]);
        page->forgetReboundBlocks();
        // Read after the locate() above, so that lookup is not counted as the keystroke's.
        const auto before = store().objectLookups();
        typeText(field(target), firstOfBurst ? QStringLiteral("a") : QStringLiteral("b"));
        EXPECT_EQ(store().objectLookups() - before, 1u);
        EXPECT_EQ(page->reboundBlocks(), std::vector<std::string> {target});
    }
    EXPECT_EQ(textOf(target), typed + "b");
    EXPECT_EQ(field(target)->text().toStdString(), typed + "b");
}

// Checks that a long section is virtual: 2000 rows are counted but few are made. Then it checks
// that replacing estimated heights with measured ones does not shift what the reader sees.
TEST_F(LongSectionTest, onlyRowsNearTheViewExistAndWhatIsOnScreenStaysPut)
{
    showPage(made.longSectionID);
    EXPECT_EQ(page->rowCount(), 2000u);
    // Past the header, the view holds rows only.
    page->verticalScrollBar()->setValue(static_cast<int>(page->columnTop()));
    settle();
    EXPECT_GT(page->visibleRowCount(), 3u);
    // The bound grows with the view: with 20 rows visible, fewer than 60 of the 2000 may exist.
    EXPECT_LT(page->realizedRowCount(), 3 * page->visibleRowCount());

    // A row far below, to the centre, long before the heights above are known.
    page->scrollToBlock(ids[1800], SectionPage::ScrollPosition::centre);
    settle();
    // Its review cards make that block's row tall, so fewer rows are in view: the rows made are
    // the ones within three quarters of a viewport of it.
    const int viewHeight = page->viewport()->height();
    // Asks for every block, as row() gives null for those without a row. For a viewport 800 high,
    // a row that exists must end below -600 and start above 1400.
    for (const auto& id : ids) {
        if (auto* row = page->row(id)) {
            EXPECT_GT(row->geometry().bottom(), -viewHeight * 3 / 4) << id;
            EXPECT_LT(row->geometry().top(), viewHeight + viewHeight * 3 / 4) << id;
        }
    }
    // Geometry of each row at least partly on screen, taken while the heights above are still
    // estimates.
    std::map<std::string, QRect> shown;
    for (const auto& id : ids) {
        if (auto* row = page->row(id); row && row->geometry().intersects(page->viewport()->rect()))
            shown[id] = row->geometry();
    }
    // Without this the comparison below could pass for the wrong reason: if measuring had already
    // ended, no height would be left to change.
    ASSERT_TRUE(page->isMeasuring());
    settleHeights();
    ASSERT_FALSE(page->isMeasuring());
    // The scroll value may change as heights above are corrected; the rows' place in the viewport
    // may not.
    for (const auto& [id, rect] : shown)
        EXPECT_EQ(page->row(id)->geometry(), rect) << "refined heights above move nothing on screen";
    const int centre = page->rowRect(ids[1800]).center().y();
    EXPECT_NEAR(centre, page->viewport()->height() / 2, 2);

    // Once measured, the page ends with its rows and the end zone under them.
    page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum());
    settle();
    const auto last = page->rowRect(ids[1999]);
    const auto zone = page->endZone()->geometry();
    // QRect's bottom() is the last pixel inside, one less than top plus height. A row with top 460
    // and height 40 has bottom 499, so the space under it starts at 500.
    EXPECT_EQ(zone.top(), last.bottom() + 1 + SectionPage::rowSpacing);
    // At the maximum scroll value nothing but the bottom margin is left under the zone, which
    // shows that the page's total height agrees with the measured rows.
    EXPECT_EQ(zone.bottom() + 1 + SectionPage::bodyBottom, page->viewport()->height());
}

// The row with the focus is exempt from the rule that rows far from the view are dropped, because
// dropping it would take the field and its caret away. Only the removal of its block ends that.
TEST_F(LongSectionTest, theFocusedRowStaysAndLeavesTheFocusWithThePageWhenItsBlockGoes)
{
    showPage(made.longSectionID);
    controller->focusBlock(ids[3], Caret::end());
    settle();
    // Row 3 is now some 1500 rows above the view, far outside the range in which rows are
    // otherwise kept.
    page->scrollToBlock(ids[1500], SectionPage::ScrollPosition::centre);
    settle();
    ASSERT_NE(page->row(ids[3]), nullptr) << "the focused row stays";
    EXPECT_TRUE(field(ids[3])->hasFocus());

    act([&] { store().blocks().remove(ids[3], false); });
    settle();
    EXPECT_EQ(page->row(ids[3]), nullptr);
    EXPECT_EQ(controller->focus(), std::nullopt);
    // The cast gives null both when nothing has the focus and when a widget of another kind has
    // it, so the page may hold the focus itself.
    EXPECT_EQ(qobject_cast<BlockTextEdit*>(QApplication::focusWidget()), nullptr) << "no other field took it";
}

// Eight one-line paragraphs, with ids ending in a to h: index 3 is "blk_aaaaaaad" with the text
// "Paragraph 3." The second section supplies a block to drag in from elsewhere.
class ShortPageTest : public PageTest {
protected:
    ShortPageTest()
    {
        std::vector<Block> blocks;
        for (int i = 0; i < 8; ++i)
            blocks.push_back(makeBlock(
                "blk_aaaaaaa" + std::string(1, "abcdefgh"[i]), "Paragraph " + std::to_string(i) + "."));
        open(makeProject("prj_aaaaaaaa",
            {makeChapter("sec_aaaaaaaa", "One", blocks),
                makeChapter("sec_bbbbbbbb", "Two", {makeBlock("blk_bbbbbbbb", "Other.")})}));
    }

    // Reads the section afresh at each call, so the result is the stored order and not what the
    // page displays.
    std::vector<std::string> order() const
    {
        std::vector<std::string> result;
        const auto section = findSection(*project(), "sec_aaaaaaaa");
        for (const auto& b : section->blocks)
            result.push_back(b.id);
        return result;
    }
};

// Plays the drag events a row can receive, checking both the answer to each event and the drop
// line. The drops build on each other, so later expectations include the earlier moves.
TEST_F(ShortPageTest, dropsOfBlocksByDragEvents)
{
    showPage("sec_aaaaaaaa");
    // Asks for the row's place at the time of the call, since each accepted drop moves the rows.
    const auto over = [&](const std::string& id) { return page->rowRect(id).center(); };
    const auto first = makeMimeData(BlockReference {"blk_aaaaaaaa"});

    EXPECT_TRUE(drag(QEvent::DragEnter, *first, over("blk_aaaaaaab")));
    EXPECT_TRUE(drag(QEvent::DragMove, *first, over("blk_aaaaaaac")));
    EXPECT_EQ(page->dropTarget(), "blk_aaaaaaac");
    drag(QEvent::DragLeave, *first, {});
    EXPECT_EQ(page->dropTarget(), std::nullopt);

    // On its own row: the line shows, the drop is refused.
    const auto fourth = makeMimeData(BlockReference {"blk_aaaaaaad"});
    EXPECT_TRUE(drag(QEvent::DragEnter, *fourth, over("blk_aaaaaaab")));
    EXPECT_TRUE(drag(QEvent::DragMove, *fourth, over("blk_aaaaaaad")));
    EXPECT_EQ(page->dropTarget(), "blk_aaaaaaad");
    // A refused drop must still take the line away and leave the order alone, as the next two
    // checks require.
    EXPECT_FALSE(drag(QEvent::Drop, *fourth, over("blk_aaaaaaad")));
    EXPECT_EQ(page->dropTarget(), std::nullopt);
    EXPECT_EQ(order()[3], "blk_aaaaaaad");

    // On row i, the block lands before it: the first on the third's row, then one from elsewhere.
    drag(QEvent::DragEnter, *first, over("blk_aaaaaaac"));
    EXPECT_TRUE(drag(QEvent::Drop, *first, over("blk_aaaaaaac")));
    EXPECT_EQ(order(),
        (std::vector<std::string> {"blk_aaaaaaab", "blk_aaaaaaaa", "blk_aaaaaaac", "blk_aaaaaaad",
            "blk_aaaaaaae", "blk_aaaaaaaf", "blk_aaaaaaag", "blk_aaaaaaah"}));
    // This block lives in the second section, so the drop moves it between sections. The row it
    // lands on is the first by now, which puts it at the front.
    const auto foreign = makeMimeData(BlockReference {"blk_bbbbbbbb"});
    drag(QEvent::DragEnter, *foreign, over("blk_aaaaaaab"));
    EXPECT_TRUE(drag(QEvent::Drop, *foreign, over("blk_aaaaaaab")));
    EXPECT_EQ(order().front(), "blk_bbbbbbbb");

    // Payloads any program could offer: nothing shows, nothing moves.
    for (const QByteArray& payload :
        {QByteArray(R"({"id":42})"), QByteArray(R"({"name":"blk_aaaaaaab"})"), QByteArray("blk_aaaaaaab"),
            QByteArray(R"({"id":"blk_aaaaaaab"})") + QByteArray(5 * 1024, ' ')}) {
        // The four payloads are an id that is a number, an object without an id, a bare id that is
        // not JSON, and a valid reference followed by 5120 spaces. The last is still well-formed
        // JSON for an existing block, so its size is what must get it refused.
        QMimeData data;
        data.setData(QString::fromLatin1(blockReferenceMimeType), payload);
        EXPECT_FALSE(drag(QEvent::DragEnter, data, over("blk_aaaaaaae")));
        EXPECT_EQ(page->dropTarget(), std::nullopt);
        // The drop is sent even though the enter was refused, so it has to judge the payload for
        // itself.
        EXPECT_FALSE(drag(QEvent::Drop, data, over("blk_aaaaaaae")));
    }
    // Eight blocks plus the one from the other section. The block named in the payloads is still
    // second, behind that newcomer.
    EXPECT_EQ(order().size(), 9u);
    EXPECT_EQ(order()[1], "blk_aaaaaaab");
}

TEST_F(ShortPageTest, typingPastTheBottomScrollsThePageWithTheCaret)
{
    // A window 300 high is too low for the text typed below, which forces the page to scroll.
    showPage("sec_aaaaaaaa", {900, 300});
    controller->focusBlock("blk_aaaaaaae", Caret::end());
    settle();
    auto* edit = field("blk_aaaaaaae");
    ASSERT_TRUE(edit->hasFocus());
    // Return makes a new block here: line feeds inside the block are Shift+Return.
    for (const auto* line : {"more", "and more", "and more still", "and again", "and again", "and once more"}) {
        act([&] { QTest::keyClick(edit, Qt::Key_Return, Qt::ShiftModifier); });
        typeText(edit, QString::fromLatin1(line), [this] { act([] {}); });
    }
    settle();
    const auto caret = edit->cursorRect();
    // cursorRect() is relative to the field's own viewport; only after mapping can it be compared
    // with the page's visible height.
    const auto inPage = edit->viewport()->mapTo(page->viewport(), caret.bottomLeft());
    EXPECT_LT(inPage.y(), page->viewport()->height());
    EXPECT_GE(inPage.y(), 0);
    // Shows that the caret is in view because the page scrolled, not because the text happened to
    // fit.
    EXPECT_GT(page->verticalScrollBar()->value(), 0);
}

class WorkingRowTest : public PageTest {
protected:
    using Answer = vellory::testing::FakeAssistantService::Answer;

    WorkingRowTest()
    {
        // The answer is held until release(), which keeps the action running for as long as the
        // test needs to look at the notice. Its result type is "none".
        useFakeAssistant().script("/v1/actions",
            {Answer::hold(HTTPResponse {200, {{"Content-Type", "application/json"}},
                R"({"result":{"type":"none"},"credits":{"charged":1,"balance":99}})"})});
        open(makeProject("prj_aaaaaaaa",
            {makeChapter("sec_aaaaaaaa", "One", {makeBlock("blk_aaaaaaaa", "Long words.")})}));
        auto catalog = AssistantCatalog::builtIn();
        for (auto& action : catalog.actions) {
            // Markup and an ampersand in the title would show up as bold text or a lost character
            // if the label took it for rich text.
            if (action.id == "tighten")
                action.title = "<b>Tighten</b> & trim";
        }
        model->assistant().storeCatalog(catalog);
    }
};

TEST_F(WorkingRowTest, theAssistantsWorkShowsUnderItsBlockWithTheTitleAsPlainText)
{
    showPage("sec_aaaaaaaa");
    // Height without the notice, compared twice: it must grow while the action runs and return to
    // exactly this afterwards.
    const auto before = page->rowRect("blk_aaaaaaaa").height();
    auto* working = page->row("blk_aaaaaaaa")->workingRow();
    EXPECT_TRUE(working->isHidden());

    model->assistant().runAction("tighten", "blk_aaaaaaaa");
    // Waits until the request has reached the service, so the action is certainly under way before
    // the notice is checked.
    ASSERT_TRUE(fakeAssistant->waitForRequests(1, 30s));
    settle();
    EXPECT_FALSE(working->isHidden());
    EXPECT_EQ(working->title(), QStringLiteral("<b>Tighten</b> & trim"));
    // The visible text adds an ellipsis to the title, while the accessible name puts a sentence in
    // front of it and leaves the ellipsis out.
    EXPECT_EQ(working->shownText(), QStringLiteral("<b>Tighten</b> & trim…"));
    EXPECT_EQ(working->accessibleName(), QStringLiteral("The assistant is working: <b>Tighten</b> & trim"));
    EXPECT_GT(page->rowRect("blk_aaaaaaaa").height(), before) << "the notice below the block";
    EXPECT_EQ(working->mapTo(page->row("blk_aaaaaaaa"), QPoint(0, 0)).x(), BlockRow::gutterWidth);

    fakeAssistant->release();
    // The answer arrives some time after release(), so the test waits for the action to end before
    // it looks at the row.
    ASSERT_TRUE(waitUntil([&] { return !model->assistant().isRunning("blk_aaaaaaaa"); }));
    settle();
    EXPECT_TRUE(working->isHidden());
    EXPECT_EQ(page->rowRect("blk_aaaaaaaa").height(), before);
}

} // namespace
