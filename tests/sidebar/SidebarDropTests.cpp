/*
 * Sends drag events to the outline and checks where sections and blocks land. Entering decides
 * whether the payload is acceptable, moving sets the drop target that the row model shows as
 * feedback, and dropping passes the change to the store. Malformed payloads are turned away on
 * entering, without an error. A well-formed one that the store cannot carry out is accepted at
 * first, and the store's message then appears as the model's action error.
 */
#include "core/DragPayloads.h"
#include "platform/UndoManager.h"
#include "store/SectionOperations.h"
#include "support/DragEvents.h"
#include "support/SidebarTestSupport.h"

#include <gtest/gtest.h>

#include <QMimeData>

using namespace apptest;

namespace {

// A drag of the mime data over the outline, as the platform delivers it: enter and move at the
// point, then drop there (or leave).
struct Drag {
    OutlineView& outline;
    // The drag owns its data, because the same payload serves every event from entering to
    // dropping.
    std::unique_ptr<QMimeData> data;
    // The latest position: a move updates it, and a drop lands there.
    QPoint at;

    bool enter() { return vellory::testing::dragEnter(*outline.viewport(), *data, at); }
    bool move(QPoint to)
    {
        at = to;
        return vellory::testing::dragMove(*outline.viewport(), *data, at);
    }
    bool drop()
    {
        // The answer is kept before events settle, so it tells whether the drop was accepted, not
        // what came of it.
        const bool accepted = vellory::testing::drop(*outline.viewport(), *data, at);
        settle();
        return accepted;
    }
    void leave() { vellory::testing::dragLeave(*outline.viewport()); }
};

// The point `y` pixels into the section's 28-pixel row.
QPoint intoRow(const SidebarWindow& opened, int n, int y)
{
    // The item's rectangle can be taller than the row, so the 28 pixels are measured up from its
    // bottom.
    const QRect item = opened.rowRect(SidebarItem::section(sec(n)));
    // QRect's bottom() is the last pixel inside, hence the + 1. With a top of 100 and a height of
    // 34, bottom() is 133, the row starts at 134 - 28 = 106, and y = 9 gives 115.
    return {item.left() + 40, item.bottom() + 1 - 28 + y};
}

Drag sectionDrag(const SidebarWindow& opened, int dragged, QPoint at)
{
    return {*opened.sidebar->outline(), makeMimeData(SectionReference {sec(dragged)}), at};
}

// Puts the bytes in as they are, without makeMimeData, so that broken payloads can be made.
std::unique_ptr<QMimeData> raw(const char* type, const QByteArray& body)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(QString::fromLatin1(type), body);
    return data;
}

} // namespace

TEST(SidebarDrop, sectionsGoBeforeInTheRowsTopThirdAndIntoItBelow)
{
    struct Case {
        const char* name;
        int dragged;
        int target;
        int y;
        std::vector<std::string> topLevel;
        std::vector<std::string> childrenOfTarget;
        std::string undoName;
    };
    // A third of 28 pixels is a little over 9, so y = 9 is still in the top part and y = 10 is the
    // first pixel below it. In the third case, 2 already stands directly before 3, so the outline
    // stays as it is and no undo step is recorded.
    const Case cases[] = {
        {"y = 9 goes before", 4, 2, 9, {sec(1), sec(4), sec(2), sec(3)}, {}, "Move Section"},
        {"y = 10 goes into", 4, 2, 10, {sec(1), sec(2), sec(3)}, {sec(4)}, "Move Section"},
        {"the 2nd before the 3rd changes nothing", 2, 3, 2, {sec(1), sec(2), sec(3), sec(4)},
            {sec(31), sec(32)}, ""},
        {"the last before the first", 4, 1, 2, {sec(4), sec(1), sec(2), sec(3)}, {}, "Move Section"},
        {"on its own row nothing", 2, 2, 20, {sec(1), sec(2), sec(3), sec(4)}, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own window, since an earlier move would change both the order and the
        // undo name.
        SidebarWindow opened;
        auto drag = sectionDrag(opened, c.dragged, intoRow(opened, c.target, c.y));
        ASSERT_TRUE(drag.enter());
        ASSERT_TRUE(drag.move(drag.at));
        // The target is read before the drop, because the drop clears it.
        const auto& target = opened.sidebar->rows().dropTarget();
        ASSERT_TRUE(target);
        EXPECT_EQ(target->zone, c.y < 10 ? SidebarModel::Zone::before : SidebarModel::Zone::into);
        // The drop counts as accepted even in the cases that change nothing.
        EXPECT_TRUE(drag.drop());
        EXPECT_FALSE(opened.sidebar->rows().dropTarget()) << "the feedback goes at once";
        EXPECT_EQ(opened.topLevel(), c.topLevel);
        EXPECT_EQ(opened.childrenOf(c.target), c.childrenOfTarget);
        EXPECT_EQ(opened.window->undoManager()->undoActionName(), c.undoName);
    }
}

TEST(SidebarDrop, intoExpandsTheTargetAndTheManuscriptHeaderTakesItToTheEnd)
{
    SidebarWindow opened;
    opened.sidebar->toggle(sec(3));
    // At y = 20 the point is below the top third, so 1 goes into 3, behind the children 31 and 32.
    auto into = sectionDrag(opened, 1, intoRow(opened, 3, 20));
    ASSERT_TRUE(into.enter());
    into.move(into.at);
    into.drop();
    EXPECT_EQ(opened.childrenOf(3), (std::vector<std::string> {sec(31), sec(32), sec(1)}));
    EXPECT_FALSE(opened.sidebar->collapsed().contains(sec(3))) << "the target shows what went into it";

    // The header is the row directly above the first top-level section. That is now 2, because 1
    // has just moved into 3.
    const int header = opened.sidebar->rows().rowOf(SidebarItem::section(sec(2))) - 1;
    ASSERT_EQ(opened.sidebar->rows().row(header).kind, SidebarRow::Kind::manuscriptHeader);
    const QRect headerRect = opened.sidebar->outline()->visualRect(opened.sidebar->rows().index(header));
    // Section 321 starts out nested, so its arrival at the end of the top level can only come from
    // this drop.
    auto onto = sectionDrag(opened, 321, headerRect.center());
    ASSERT_TRUE(onto.enter());
    EXPECT_TRUE(onto.move(onto.at));
    EXPECT_FALSE(opened.sidebar->rows().dropTarget()) << "the header shows no highlight";
    EXPECT_TRUE(onto.drop());
    EXPECT_EQ(opened.topLevel(), (std::vector<std::string> {sec(2), sec(3), sec(4), sec(321)}));
}

TEST(SidebarDrop, aSectionIntoItsOwnDescendantIsRefusedWithTheStoresWords)
{
    SidebarWindow opened;
    // 32 is a child of 3, so this drop would put 3 inside its own subtree. The outline lets the
    // drag in and the store refuses the move.
    auto drag = sectionDrag(opened, 3, intoRow(opened, 32, 20));
    ASSERT_TRUE(drag.enter());
    drag.move(drag.at);
    drag.drop();
    EXPECT_EQ(opened.model->actionError(), "Cannot move: a section cannot go inside itself");
    EXPECT_EQ(opened.childrenOf(3), (std::vector<std::string> {sec(31), sec(32)}));
}

TEST(SidebarDrop, aBlockAnywhereOnARowIsAppendedAndShowsTheOutline)
{
    // At y = 2 a section would go before the row, but a block has no such place and goes into it.
    // 27 is the row's last pixel, counting from 0.
    for (int y : {2, 14, 27}) {
        SCOPED_TRACE(y);
        SidebarWindow opened;
        Drag drag {
            *opened.sidebar->outline(), makeMimeData(BlockReference {"blk_one22222"}), intoRow(opened, 4, y)};
        ASSERT_TRUE(drag.enter());
        ASSERT_TRUE(drag.move(drag.at));
        EXPECT_EQ(opened.sidebar->rows().dropTarget()->zone, SidebarModel::Zone::into) << "never the line";
        drag.drop();
        const auto four = findSection(opened.project(), sec(4));
        // Section 4 has no blocks at first, so the one block found is the one that was dropped.
        ASSERT_EQ(four->blocks.size(), 1u);
        EXPECT_EQ(four->blocks[0].id, "blk_one22222");
        EXPECT_EQ(opened.window->undoManager()->undoActionName(), "Move Block");
    }
}

TEST(SidebarDrop, leavingClearsTheFeedbackAndOddPayloadsMoveNothing)
{
    SidebarWindow opened;
    auto drag = sectionDrag(opened, 4, intoRow(opened, 2, 2));
    ASSERT_TRUE(drag.enter());
    drag.move(drag.at);
    EXPECT_TRUE(opened.sidebar->rows().dropTarget());
    drag.leave();
    EXPECT_FALSE(opened.sidebar->rows().dropTarget());

    // This is valid JSON with an ID of 5000 characters, 5009 bytes in all.
    const QByteArray big = "{\"id\":\"" + QByteArray(5000, 'a') + "\"}";
    // The entries fail in different ways: no JSON, a huge ID, a number for an ID, an array for an
    // object, an ID of the other kind under each type, and a good body under a foreign type.
    const std::pair<const char*, QByteArray> odd[] = {
        {sectionReferenceMimeType, "not json"},
        {sectionReferenceMimeType, big},
        {sectionReferenceMimeType, "{\"id\":42}"},
        {sectionReferenceMimeType, "[\"sec_aaaaaaa4\"]"},
        {sectionReferenceMimeType, "{\"id\":\"blk_one22222\"}"},
        {blockReferenceMimeType, "{\"id\":\"sec_aaaaaaa4\"}"},
        {"text/plain", "{\"id\":\"sec_aaaaaaa4\"}"},
    };
    for (const auto& [type, body] : odd) {
        SCOPED_TRACE(body.left(40).toStdString());
        Drag payload {*opened.sidebar->outline(), raw(type, body), intoRow(opened, 2, 20)};
        EXPECT_FALSE(payload.enter());
        // The move and the drop are sent although entering was refused, to show that they change
        // nothing by themselves.
        payload.move(payload.at);
        payload.drop();
        EXPECT_EQ(opened.topLevel(), (std::vector<std::string> {sec(1), sec(2), sec(3), sec(4)}));
        EXPECT_EQ(opened.model->actionError(), std::nullopt);
    }

    // This ID has the right form, so the outline accepts it; only the store can tell that no such
    // section exists.
    Drag unknown {
        *opened.sidebar->outline(), makeMimeData(SectionReference {"sec_gone2345"}), intoRow(opened, 2, 20)};
    ASSERT_TRUE(unknown.enter());
    unknown.move(unknown.at);
    unknown.drop();
    EXPECT_EQ(opened.model->actionError(), "Not found: sec_gone2345") << "the store answers";
}

TEST(SidebarDrop, aChangeByAnMCPClientDuringADragIsHarmless)
{
    SidebarWindow opened;
    auto drag = sectionDrag(opened, 4, intoRow(opened, 2, 20));
    ASSERT_TRUE(drag.enter());
    drag.move(drag.at);
    // The section under the pointer disappears in the middle of the drag, so the drop target found
    // by the last move is out of date.
    opened.store().sections().remove(sec(2));
    settle();
    // The point stays the same while the rows beneath it have shifted, so the drop may meet a
    // different section.
    drag.move(drag.at);
    drag.drop();
    // Wherever 4 landed, removing it leaves 1 and 3. The test thus checks that the outline is
    // intact, not where the drop went.
    opened.store().sections().remove(sec(4));
    settle();
    EXPECT_EQ(opened.topLevel(), (std::vector<std::string> {sec(1), sec(3)}));
}
