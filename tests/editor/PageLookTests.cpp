/*
 * Checks how a section's page is drawn, by grabbing it as an image and counting the pixels of one
 * exact palette colour inside small rectangles. The tests call showPage first, because rows,
 * fields and text rectangles are looked up on the page that is shown. Where a colour is expected
 * to be there, a neighbouring or earlier sample often shows it absent, so that a rectangle in the
 * wrong place cannot pass unnoticed. An image is a snapshot, so after a change of focus, setting
 * or stored text the page is grabbed again. Fonts, spacing and placeholders are read from the
 * fields themselves.
 */
#include "core/DragPayloads.h"
#include "core/EditorSettings.h"
#include "editor/blocks/BlockStyle.h"
#include "editor/blocks/NameHighlighter.h"
#include "editor/header/SectionHeader.h"
#include "editor/header/WordTargetAlert.h"
#include "editor/kit/PageTest.h"
#include "editor/kit/Projects.h"
#include "store/BlockOperations.h"
#include "store/EntryOperations.h"
#include "widgets/CapsLabel.h"
#include "widgets/Palette.h"

using namespace editortest;

namespace {

// The Night Ferry with a chapter more: a block of every kind, and names after characters made of
// several code points.
class PageLookTest : public PageTest {
protected:
    PageLookTest()
    {
        auto ferry = nightFerry();
        // The tint tests address these texts by cursor position, so a change of wording here moves
        // the numbers there: in the paragraph the place name runs from 3 to 19 and the two Maras
        // start at 23 and 35.
        ferry.sections.push_back(makeChapter("sec_kkkkkkkk", "Kinds",
            {makeBlock("blk_kheading", "The crossing", BlockKind::heading),
                makeBlock("blk_kstandfi", "One ferry, one pilot.", BlockKind::standfirst),
                makeBlock("blk_kparagra", "At Saltmere Harbour 😀 Mara and e\u0301 Mara waited.",
                    BlockKind::paragraph),
                makeBlock("blk_kquote22", "Nobody crosses in winter.", BlockKind::quote),
                makeBlock("blk_kpullquo", "Eleven tickets.", BlockKind::pullQuote),
                makeBlock("blk_killustr", "Mara at the wheel.", BlockKind::illustration),
                makeBlock("blk_kbreak22", "", BlockKind::sceneBreak),
                makeBlock("blk_knote222", "Check the timetable.", BlockKind::note)}));
        open(ferry);
    }

    // Yellow is looked for under the names of characters, teal under the names of locations and
    // for the flash behind a row.
    QColor yellow = Palette::yellowTint();
    QColor teal = Palette::tealTint();
};

TEST_F(PageLookTest, theColumnsGeometry)
{
    showPage("sec_aaaaaaaa");
    // A row's rectangle includes the gutter on its left, so the text's edge is the row's left plus
    // gutterWidth, here and for the drop line below.
    const auto first = page->rowRect("blk_aaaaaaaa");
    const auto second = page->rowRect("blk_aaaaaaab");
    EXPECT_EQ(first.left() + BlockRow::gutterWidth, 60) << "the text starts 60 px from the page's edge";
    EXPECT_EQ(field("blk_aaaaaaaa")->mapTo(page, QPoint(0, 0)).x(), 60);
    EXPECT_EQ(first.top(), page->columnTop());
    EXPECT_EQ(page->columnTop(), SectionPage::topPadding + page->header()->height() + SectionPage::bodyTop);
    // QRect::bottom() is the last row of pixels inside the rectangle, hence the + 1: a row with
    // top 100 and height 50 has bottom 149, and a next row at 168 gives 168 - 150 = 18.
    EXPECT_EQ(second.top() - (first.bottom() + 1), 18);
    EXPECT_EQ(page->rowRect("blk_aaaaaaac").top() - (second.bottom() + 1), 18);
    EXPECT_EQ(first.width(), 680 + BlockRow::gutterWidth) << "medium width at the default size";

    // The drop line: 2 px of ink, 9 px above the row, from the text's edge.
    const auto data = makeMimeData(BlockReference {"blk_aaaaaaaa"});
    // The first block is dragged over the middle of the second, so the drop target, and the line
    // above it, belong to the second row.
    EXPECT_TRUE(drag(QEvent::DragEnter, *data, QPoint(300, second.center().y())));
    ASSERT_EQ(page->dropTarget(), "blk_aaaaaaab");
    auto image = grabPage();
    const int x = second.left() + BlockRow::gutterWidth;
    const QColor ink = Palette::ink();
    // 200 x 2 pixels must all be ink, which gives 400. The single rows at -10 and -7 must have
    // none, so the line fills exactly the rows at -9 and -8.
    EXPECT_EQ(pixelsOf(image, QRect(x + 10, second.top() - 9, 200, 2), ink), 400);
    EXPECT_EQ(pixelsOf(image, QRect(x + 10, second.top() - 10, 200, 1), ink), 0);
    EXPECT_EQ(pixelsOf(image, QRect(x + 10, second.top() - 7, 200, 1), ink), 0);
    EXPECT_EQ(pixelsOf(image, QRect(x - 3, second.top() - 9, 2, 2), ink), 0) << "indented like the text";
    drag(QEvent::DragLeave, *data, {});
    EXPECT_EQ(page->dropTarget(), std::nullopt);
    EXPECT_EQ(pixelsOf(grabPage(), QRect(x + 10, second.top() - 9, 200, 2), ink), 0);

    // The flash: 44 px in, 8 px past the end, 6 px above and below, rounded by 8.
    controller->setFlashBlockID("blk_aaaaaaab");
    image = grabPage();
    const auto mid = second.center().y();
    // The samples come in pairs on both sides of an edge: the last tinted pixel, then the first
    // one beyond it. The sides are sampled at mid height and the top and bottom 100 px in, well
    // clear of the rounded corners, which end at 44 + 8 = 52.
    EXPECT_EQ(pixelsOf(image, QRect(second.left() + 44, mid, 1, 1), teal), 1);
    EXPECT_EQ(pixelsOf(image, QRect(second.left() + 43, mid, 1, 1), teal), 0);
    EXPECT_EQ(pixelsOf(image, QRect(second.right() + 8, mid, 1, 1), teal), 1);
    EXPECT_EQ(pixelsOf(image, QRect(second.right() + 9, mid, 1, 1), teal), 0);
    EXPECT_EQ(pixelsOf(image, QRect(second.left() + 100, second.top() - 6, 1, 1), teal), 1);
    EXPECT_EQ(pixelsOf(image, QRect(second.left() + 100, second.top() - 7, 1, 1), teal), 0);
    EXPECT_EQ(pixelsOf(image, QRect(second.left() + 100, second.bottom() + 6, 1, 1), teal), 1);
    EXPECT_EQ(pixelsOf(image, QRect(second.left() + 100, second.bottom() + 7, 1, 1), teal), 0);
    // With a radius of 8 the arc's centre lies 8 px in from both sides. The innermost of these
    // four pixels has its centre at 1.5, 1.5, about 9.2 px from the arc's centre, so even that one
    // stays outside the tint.
    EXPECT_EQ(pixelsOf(image, QRect(second.left() + 44, second.top() - 6, 2, 2), teal), 0)
        << "a rounded corner";
}

TEST_F(PageLookTest, fontsFollowTheEditorSizeByKind)
{
    // An empty stored value stands for a preference that is not set, so the default size applies.
    // The map lists the blocks to check, and a case may leave some out.
    struct Case {
        std::optional<double> stored;
        std::map<std::string, int> sizes;
    };
    // The headings fit a factor of 1.4 with rounding: 16 gives 22.4 and so 22, 11 gives 15.4 and
    // so 15. Captions and notes stay at 13 whatever the size. A stored 40 is held to 36, as the
    // paragraph shows, and the heading follows the held value: 36 x 1.4 = 50.4, so 50.
    const Case cases[] = {
        {std::nullopt,
            {{"blk_kparagra", 16}, {"blk_kheading", 22}, {"blk_kstandfi", 19}, {"blk_kquote22", 16},
                {"blk_kpullquo", 20}, {"blk_killustr", 13}, {"blk_knote222", 13}}},
        {20.0,
            {{"blk_kparagra", 20}, {"blk_kheading", 28}, {"blk_kstandfi", 24}, {"blk_kquote22", 20},
                {"blk_kpullquo", 25}, {"blk_killustr", 13}, {"blk_knote222", 13}}},
        {11.0, {{"blk_kheading", 15}, {"blk_kparagra", 11}}},
        {40.0, {{"blk_kheading", 50}, {"blk_kparagra", 36}}},
    };
    showPage("sec_kkkkkkkk");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or(0));
        // The same page stays open through all the cases, so a new size has to reach fields that
        // already exist, and removing the key has to work like any other change.
        if (c.stored)
            model->preferences().set(EditorSettings::fontSizeKey, *c.stored);
        else
            model->preferences().remove(EditorSettings::fontSizeKey);
        settle();
        for (const auto& [id, size] : c.sizes) {
            SCOPED_TRACE(id);
            EXPECT_EQ(field(id)->font().pixelSize(), size);
        }
    }
    EXPECT_TRUE(field("blk_kquote22")->font().italic());
    EXPECT_TRUE(field("blk_kpullquo")->font().italic());
    EXPECT_EQ(field("blk_kparagra")->lineSpacing(), 5);
    EXPECT_EQ(field("blk_kstandfi")->lineSpacing(), 4);
    EXPECT_EQ(field("blk_kparagra")->placeholderText(), QStringLiteral("Write…"));
    // A scene break has no text to edit, so its row has no field; this is also why no case above
    // lists it.
    EXPECT_EQ(page->row("blk_kbreak22")->field(), nullptr);
}

TEST_F(PageLookTest, namesAreTintedByKindUnderTheirOwnGlyphs)
{
    showPage("sec_aaaaaaaa");
    // "The ferry left Saltmere at nine, as it had every night since Mara took the wheel."
    auto image = grabPage();
    const auto mara = textRect("blk_aaaaaaaa", 62, 66);
    // Glyph strokes and their blended edges hide part of the tint, so a third of the area is
    // enough. The rectangle is shrunk by a pixel on each side to keep its border out of the count.
    EXPECT_GT(pixelsOf(image, mara.adjusted(1, 1, -1, -1), yellow), mara.width() * mara.height() / 3);
    EXPECT_EQ(pixelsOf(image, textRect("blk_aaaaaaaa", 4, 9), yellow), 0) << "ferry is no name";

    // In the chapter of kinds: a location, and names after an emoji and a combining accent.
    showPage("sec_kkkkkkkk");
    image = grabPage();
    const std::string text = "At Saltmere Harbour 😀 Mara and e\u0301 Mara waited.";
    const auto place = textRect("blk_kparagra", 3, 19);
    EXPECT_GT(pixelsOf(image, place.adjusted(1, 1, -1, -1), teal), place.width() * place.height() / 3);
    // Positions count UTF-16 units: the emoji takes 20 and 21, and the e with its combining accent
    // 32 and 33. Counted in visible characters the names would start at 22 and 33, and the tint
    // would sit too far left.
    for (const auto start : {23, 35}) {
        const auto name = textRect("blk_kparagra", start, start + 4);
        SCOPED_TRACE(start);
        EXPECT_GT(pixelsOf(image, name.adjusted(1, 1, -1, -1), yellow), name.width() * name.height() / 3);
        // Nothing of the tint just before or after the name.
        EXPECT_EQ(pixelsOf(image, QRect(name.left() - 4, name.top() + 2, 2, name.height() - 4), yellow), 0);
        // The strips cover the columns at left - 4 and left - 3, and at right + 4 and right + 5,
        // so a tint that reaches a pixel or two past the name still passes.
        EXPECT_EQ(pixelsOf(image, QRect(name.right() + 4, name.top() + 2, 2, name.height() - 4), yellow), 0);
    }
}

TEST_F(PageLookTest, tintsLeaveTheFocusedRowAndFollowTheSettingAndTheDismissals)
{
    showPage("sec_aaaaaaaa");
    auto* highlighter = page->row("blk_aaaaaaaa")->highlighter();
    // Measured once and used to the end of the first page, which holds because the test does not
    // edit this block or anything above it. The lambda below measures and grabs anew on each call.
    const auto mara = textRect("blk_aaaaaaaa", 62, 66).adjusted(1, 1, -1, -1);
    const auto noteMara = [&] {
        const auto rect = textRect("blk_aaaaaaad", 21, 25).adjusted(1, 1, -1, -1);
        return pixelsOf(grabPage(), rect, yellow);
    };
    ASSERT_GT(pixelsOf(grabPage(), mara, yellow), 0);
    const int runs = highlighter->runs();

    field("blk_aaaaaaaa")->setFocus(Qt::MouseFocusReason);
    settle();
    EXPECT_EQ(pixelsOf(grabPage(), mara, yellow), 0) << "none in the focused row";
    EXPECT_GT(noteMara(), 0) << "the other rows keep theirs";
    field("blk_aaaaaaad")->setFocus(Qt::MouseFocusReason);
    settle();
    EXPECT_GT(pixelsOf(grabPage(), mara, yellow), 0) << "back when the focus leaves";
    EXPECT_EQ(noteMara(), 0);
    // Focus goes to the page itself, so that neither row is exempt and the setting alone decides
    // what is tinted.
    page->setFocus();
    settle();

    model->preferences().set(EditorSettings::highlightNamesKey, false);
    settle();
    EXPECT_EQ(pixelsOf(grabPage(), mara, yellow), 0);
    EXPECT_EQ(noteMara(), 0);
    model->preferences().set(EditorSettings::highlightNamesKey, true);
    settle();
    EXPECT_GT(pixelsOf(grabPage(), mara, yellow), 0);
    EXPECT_GT(noteMara(), 0);

    // Unchanged inputs do not look for the names again: a change of another block, say.
    const int before = highlighter->runs();
    // The focus and setting changes must have raised the counter; otherwise the equality after the
    // next edit would prove nothing.
    EXPECT_GT(before, runs);
    act([&] { store().blocks().update("blk_aaaaaaab", "Changed.", std::nullopt, true); });
    EXPECT_EQ(highlighter->runs(), before);

    // Dismissed in this section: untinted here, still tinted in another section's rows.
    act([&] { store().entries().setLinkDismissed("ent_aaaaaaaa", "sec_aaaaaaaa", true); });
    settle();
    EXPECT_EQ(pixelsOf(grabPage(), mara, yellow), 0);
    showPage("sec_kkkkkkkk");
    // The caption begins with Mara, hence 0 to 4.
    const auto other = textRect("blk_killustr", 0, 4).adjusted(1, 1, -1, -1);
    EXPECT_GT(pixelsOf(grabPage(), other, yellow), 0);
}

TEST_F(PageLookTest, theTintCoversTheGlyphsNotTheSpaceBetweenLines)
{
    // A text made of the name alone puts tint on both sides of the line break, wherever the column
    // wraps it.
    act([&] {
        store().blocks().update("blk_aaaaaaaa",
            "Mara Mara Mara Mara Mara Mara Mara Mara Mara Mara Mara Mara Mara Mara Mara Mara Mara Mara Mara "
            "Mara",
            std::nullopt, false);
    });
    showPage("sec_aaaaaaaa");
    auto* edit = field("blk_aaaaaaaa");
    QTextCursor cursor(edit->document());
    const auto firstLine = edit->cursorRect(cursor);
    // Down moves by one visual line, so this lands on the wrapped second line of the same
    // paragraph. Cursor rectangles are relative to the viewport, which is why its origin is mapped
    // to the page below.
    cursor.movePosition(QTextCursor::Down);
    const auto secondLine = edit->cursorRect(cursor);
    ASSERT_GT(secondLine.top(), firstLine.bottom()) << "two lines";
    const auto image = grabPage();
    const auto left = edit->viewport()->mapTo(page, QPoint(0, 0));
    // Between the bottom of the first line's glyphs and the top of the second: the 5 px of spacing.
    const QRect gap(
        left.x() + 2, left.y() + firstLine.bottom() + 2, 30, secondLine.top() - firstLine.bottom() - 3);
    // With a first line ending at 20 and a second starting at 26, the spacing is rows 21 to 25,
    // and the gap starts at 22 with height 26 - 20 - 3 = 3: rows 22 to 24, one pixel clear of both
    // lines.
    ASSERT_GE(gap.height(), 3);
    EXPECT_EQ(pixelsOf(image, gap, yellow), 0);
    // The same columns inside the first line do hold the tint, so the zero above comes from the
    // spacing and not from a misplaced rectangle.
    EXPECT_GT(pixelsOf(image, QRect(left.x() + 2, left.y() + firstLine.top() + 2, 30, 4), yellow), 0);
}

} // namespace

TEST_F(PageLookTest, theAuthorNotesCaptionIsInTheSecondaryTextColour)
{
    showPage("sec_kkkkkkkk");
    auto* caption = page->row("blk_knote222")->findChild<CapsLabel*>();
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), QStringLiteral("AUTHOR NOTE · NOT EXPORTED"));
    const auto image = grabPage();
    const QRect area(caption->mapTo(page, QPoint(0, 0)), caption->size());
    // Small glyphs are mostly blended edges, lighter than their colour, so the darkest pixel in
    // the caption's area is the closest to the colour it was drawn in.
    int darkest = 255;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            darkest = std::min(darkest, image.pixelColor(x, y).lightness());
    }
    const QColor muted = Palette::muted();
    EXPECT_NEAR(darkest, muted.lightness(), 12) << "the glyphs' cores are the secondary colour, not ink";
}
