/*
 * Checks the shared widgets and drawing helpers one by one: colours, symbols, section art, tiles,
 * tabs, buttons, labels and the coalesced queue call. Most checks compare returned values or
 * sizes. Where the drawing itself matters, a widget is grabbed into an image and its pixels are
 * compared, with differingPixels and firstInkedColumn giving positions relative to a menu row so
 * that two rows can be set against each other. Widgets that are clicked are shown and exposed
 * first.
 */
#include "platform/tasks/ManualMainQueue.h"
#include "support/InkMark.h"
#include "widgets/CapsLabel.h"
#include "widgets/CoalescedQueueCall.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/PillButton.h"
#include "widgets/PopUpButton.h"
#include "widgets/SectionArt.h"
#include "widgets/SegmentedTabs.h"
#include "widgets/Symbols.h"
#include "widgets/Tile.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QActionGroup>
#include <QFontMetrics>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <functional>
#include <set>
#include <utility>

using namespace vellory::app;

TEST(Palette, appearanceDependentColoursSwitchAndFixedOnesDoNot)
{
    EXPECT_EQ(Palette::ink(), QColor(0x0C, 0x0C, 0x0C));
    EXPECT_EQ(Palette::ink(Appearance::dark), QColor(0xE5, 0xE4, 0xE0));
    EXPECT_EQ(Palette::backdrop(Appearance::dark), QColor(0x0E, 0x0E, 0x0D));
    EXPECT_EQ(Palette::tealTint(), QColor(0xC5, 0xEF, 0xEB));
    // Runs over the palette's own list, so a colour added there is covered too. It has to differ
    // between the two appearances and be fully opaque in the light one.
    for (const auto& color : Palette::adaptiveColors()) {
        SCOPED_TRACE(color.name);
        EXPECT_NE(color.resolve(Appearance::light), color.resolve(Appearance::dark));
        EXPECT_EQ(color.resolve(Appearance::light).alpha(), 255);
    }
    EXPECT_EQ(Palette::green(), QColor(62, 139, 46));
    EXPECT_EQ(Palette::teal(), QColor(102, 221, 213));
    EXPECT_EQ(Palette::yellow(), QColor(255, 240, 122));
    EXPECT_EQ(Palette::orange(), QColor(219, 115, 41));
    EXPECT_EQ(Palette::inkFixed(), QColor(12, 12, 12));
    EXPECT_EQ(Palette::widgetPalette().color(QPalette::Base), Palette::paper());
}

TEST(Symbols, everyNameOfTheTableDrawsAndAnUnknownNameDrawsNothing)
{
    const auto names = Symbols::names();
    EXPECT_GE(names.size(), 30);
    for (const auto& name : names) {
        SCOPED_TRACE(name.toStdString());
        // Size 14 at a scale of 2 gives 14 * 2 = 28 pixels a side, which the size check below
        // expects.
        const auto pixmap = Symbols::pixmap(name, 14, Palette::ink(), QFont::Normal, 2);
        ASSERT_FALSE(pixmap.isNull());
        EXPECT_EQ(pixmap.size(), QSize(28, 28));
        const auto image = pixmap.toImage();
        int inked = 0;
        // Counts the pixels that are more than half opaque. A pixmap of the right size that was
        // left transparent would count 0 and fail.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                inked += qAlpha(image.pixel(x, y)) > 128;
        EXPECT_GT(inked, 10) << "the icon is drawn, in the colour asked for";
    }
    EXPECT_EQ(Symbols::iconName(QStringLiteral("checkmark")), QStringLiteral("check"));
    // A name that merely starts with a known one must not match: "checkmark" is in the table, this
    // longer name is not. The result is a null pixmap and an empty icon name.
    EXPECT_TRUE(Symbols::pixmap(QStringLiteral("checkmark.circle.fill"), 14, Palette::ink()).isNull());
    EXPECT_TRUE(Symbols::iconName(QStringLiteral("checkmark.circle.fill")).isEmpty());
}

TEST(SectionArt, seedPicksTheStyleByUnicodeScalars)
{
    struct Case {
        QString seed;
        std::uint32_t hash;
        SectionArt::Style style;
    };
    // The hash starts at 7 and takes hash * 31 + scalar for each scalar, so "a" gives 7 * 31 + 97
    // = 314 and an empty seed stays at 7. The styles in the table follow the hash modulo 3: 450
    // leaves 0 for rings, 7 leaves 1 for diagonal and 314 leaves 2 for orbit. Changing the hash
    // would therefore change the art drawn for existing seeds.
    const Case cases[] = {
        {QString(), 7, SectionArt::Style::diagonal},
        {QStringLiteral("a"), 314, SectionArt::Style::orbit},
        {QStringLiteral("é"), 7 * 31 + 0xE9, SectionArt::Style::rings},
        // Decomposed: e and the combining accent are two scalars.
        {QStringLiteral("e\u0301"), (7 * 31 + 'e') * 31 + 0x301, SectionArt::Style::diagonal},
        // One scalar, not its two UTF-16 halves.
        {QStringLiteral("😀"), 7 * 31 + 0x1F600, SectionArt::Style::orbit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seed.toStdString());
        EXPECT_EQ(SectionArt::seedHash(c.seed), c.hash);
        EXPECT_EQ(SectionArt::style(c.seed), c.style);
    }
    // Long enough to overflow 32 bits many times. The loop repeats the sum in an unsigned type,
    // where overflow wraps by definition.
    const auto manyScalars = QString(1000, u'z');
    std::uint32_t expected = 7;
    for (int i = 0; i < 1000; ++i)
        expected = expected * 31u + 'z';
    EXPECT_EQ(SectionArt::seedHash(manyScalars), expected) << "wraps modulo 2^32";
}

TEST(SectionArt, shapesCapTheirCount)
{
    const QSizeF canvas(200, 100);
    const QPointF centre(100, 50);
    struct Case {
        SectionArt::Style style;
        int count;
        std::size_t circles;
    };
    // A count of 0 still draws one circle. Rings and diagonal stop at 12, orbit at 9, which is the
    // one in the centre and 8 around it.
    const Case cases[] = {
        {SectionArt::Style::rings, 0, 1},
        {SectionArt::Style::rings, 1, 1},
        {SectionArt::Style::rings, 20, 12},
        {SectionArt::Style::diagonal, 0, 1},
        {SectionArt::Style::diagonal, 1, 1},
        {SectionArt::Style::diagonal, 20, 12},
        {SectionArt::Style::orbit, 0, 1},
        {SectionArt::Style::orbit, 1, 1},
        {SectionArt::Style::orbit, 20, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.style)) + " " + std::to_string(c.count));
        EXPECT_EQ(SectionArt::circles(c.style, c.count, canvas).size(), c.circles);
    }

    // Ordered from the innermost ring to the outermost. The radii grow to 62 on this canvas, and
    // with 12 rings the first is one twelfth of that.
    const auto rings = SectionArt::circles(SectionArt::Style::rings, 20, canvas);
    EXPECT_EQ(rings.back(), (SectionArt::Circle {centre, 62}));
    EXPECT_DOUBLE_EQ(rings.front().radius, 62.0 / 12);
    EXPECT_EQ(SectionArt::circles(SectionArt::Style::diagonal, 1, canvas).front(),
        (SectionArt::Circle {QPointF(100, 50), 30}))
        << "a single circle sits in the middle";
    // The ends lie symmetrically about the centre: 64 + 136 = 200 across and 22 + 78 = 100 down.
    const auto diagonal = SectionArt::circles(SectionArt::Style::diagonal, 3, canvas);
    EXPECT_EQ(diagonal.front().center, QPointF(64, 22));
    EXPECT_EQ(diagonal.back().center, QPointF(136, 78));
    // Item 0 is the centre circle and the other 8 stand 45 degrees apart at a distance of 30. Item
    // 1 is at the top, y = 50 - 30 = 20, and item 3 is two steps on, a quarter turn, at x = 100 +
    // 30 = 130.
    const auto orbit = SectionArt::circles(SectionArt::Style::orbit, 20, canvas);
    EXPECT_EQ(orbit[0], (SectionArt::Circle {centre, 15}));
    EXPECT_NEAR(orbit[1].center.x(), 100, 1e-9) << "the first straight above the centre";
    EXPECT_NEAR(orbit[1].center.y(), 20, 1e-9);
    EXPECT_NEAR(orbit[3].center.x(), 130, 1e-9) << "then clockwise";
    EXPECT_NEAR(orbit[3].center.y(), 50, 1e-9);
}

TEST(Tile, aLongValueShrinksToHalfItsSizeThenIsCutShort)
{
    const QString value = QStringLiteral("123,456");
    // Measured with the font chosen for 1000 pixels of room, far more than the text needs, so this
    // is the width at the full size of 24.
    const int natural = QFontMetrics(Tile::fitValue(value, 24, 1000).font).horizontalAdvance(value);

    auto fits = Tile::fitValue(value, 24, natural);
    EXPECT_EQ(fits.font.pixelSize(), 24);
    EXPECT_EQ(fits.text, value);

    // Three quarters of the width calls for a font of about 18 pixels, between the full 24 and the
    // lower limit of 12, so the text stays whole.
    auto shrunk = Tile::fitValue(value, 24, natural * 3 / 4);
    EXPECT_LT(shrunk.font.pixelSize(), 24);
    EXPECT_GT(shrunk.font.pixelSize(), 12);
    EXPECT_EQ(shrunk.text, value);
    EXPECT_LE(QFontMetrics(shrunk.font).horizontalAdvance(value), natural * 3 / 4);

    // A third of the width would need about 8 pixels. The font stops at 12, where the text still
    // takes about half its natural width, so it has to be cut and end in an ellipsis.
    auto cut = Tile::fitValue(value, 24, natural / 3);
    EXPECT_EQ(cut.font.pixelSize(), 12);
    EXPECT_TRUE(cut.text.endsWith(QChar(0x2026))) << cut.text.toStdString();
}

TEST(SegmentedTabs, stretchedTabsShareTheRowAndOthersKeepTheirWidths)
{
    const QStringList titles {QStringLiteral("A"), QStringLiteral("Much longer title")};
    SegmentedTabs natural(titles, false);
    SegmentedTabs stretched(titles, true);
    for (auto* tabs : {&natural, &stretched}) {
        // Both rows get the same 600 pixels, so any difference in tab widths comes from the
        // stretch flag alone.
        tabs->resize(600, tabs->sizeHint().height());
        tabs->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tabs));
    }
    EXPECT_LT(natural.tab(0)->width(), natural.tab(1)->width());
    EXPECT_EQ(natural.tab(0)->width(), natural.tab(0)->sizeHint().width());
    // One pixel of tolerance, since an odd width can't be halved evenly.
    EXPECT_NEAR(stretched.tab(0)->width(), stretched.tab(1)->width(), 1);
    EXPECT_GT(stretched.tab(0)->width() * 2, 560);
    EXPECT_EQ(stretched.tab(0)->height(), 22);

    QSignalSpy changes(&natural, &SegmentedTabs::selectionChanged);
    // The second click lands on the tab that is already selected and must neither uncheck it nor
    // send the signal again.
    QTest::mouseClick(natural.tab(1), Qt::LeftButton);
    QTest::mouseClick(natural.tab(1), Qt::LeftButton);
    EXPECT_EQ(natural.selection(), 1);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(natural.tab(1)->isChecked()) << "clicking the selected tab keeps it selected";
    EXPECT_FALSE(natural.tab(0)->isChecked());
}

TEST(PillButton, keepsItsNaturalSizeAndShowsAnAmpersandAsItself)
{
    PillButton plain(QStringLiteral("Retry"), false);
    PillButton withSymbol(QStringLiteral("Retry"), false, QStringLiteral("plus"));
    EXPECT_EQ(plain.sizeHint().height(), 26);
    EXPECT_EQ(withSymbol.sizeHint().width() - plain.sizeHint().width(), 19)
        << "a 14-pixel symbol and 5 of space";

    // Qt takes a single ampersand in a button's text as the mark of a mnemonic, which would hide
    // it and set a shortcut.
    PillButton ampersand(QStringLiteral("Save & Close"), true);
    EXPECT_EQ(ampersand.accessibleName(), QStringLiteral("Save & Close"));
    EXPECT_TRUE(ampersand.shortcut().isEmpty()) << "no mnemonic";

    int clicks = 0;
    QObject::connect(&plain, &QAbstractButton::clicked, [&] { ++clicks; });
    plain.resize(plain.sizeHint());
    plain.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
    // Near the corner, away from the text, to show that the margin is clickable as well.
    QTest::mouseClick(&plain, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(clicks, 1) << "the whole pill takes the click";
}

TEST(CapsLabel, upperCasesAndSpacesItsTextButKeepsItsName)
{
    // The text looks like markup on purpose: as plain text the tag is shown, not interpreted.
    CapsLabel label(QStringLiteral("Synopsis <b>"), 11);
    EXPECT_EQ(label.text(), QStringLiteral("SYNOPSIS <B>"));
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EXPECT_EQ(label.accessibleName(), QStringLiteral("Synopsis <b>"));
    // The spacing is 8% of the font size, 11 * 0.08 = 0.88. In 64ths that is 56 / 64 = 0.875,
    // within the tolerance.
    EXPECT_NEAR(label.font().letterSpacing(), 0.88, 1.0 / 64) << "Qt keeps it in 64ths of a pixel";
    EXPECT_EQ(label.font().pixelSize(), 11);
}

TEST(CoalescedQueueCall, runsOnceAQueueTurnAndNeverAfterItsOwnerWent)
{
    // Declared outside the block so that it outlives the call object and can still be run after
    // that is gone.
    vellory::ManualMainQueue queue;
    int calls = 0;
    {
        std::function<void()> during;
        CoalescedQueueCall call(queue, [&] {
            // The exchange empties the hook before running it, so the nested request is made once
            // and the call does not go on scheduling itself.
            ++calls;
            if (during)
                std::exchange(during, nullptr)();
        });
        call.schedule();
        call.schedule();
        EXPECT_EQ(calls, 0) << "not before the queue turns";
        EXPECT_EQ(queue.runPending(), 1u);
        EXPECT_EQ(calls, 1);

        // The first run asks for another, which the same runPending also carries out. That makes 2
        // runs, and 1 + 2 = 3 calls in all.
        during = [&] { call.schedule(); };
        call.schedule();
        EXPECT_EQ(queue.runPending(), 2u) << "asked for while running: once more on the next turn";
        EXPECT_EQ(calls, 3);

        // Left waiting on purpose when the block ends and destroys its owner.
        call.schedule();
    }
    queue.runPending();
    EXPECT_EQ(calls, 3) << "a call still waiting when its owner went";
}

namespace {

// The pixels where two rows of a menu's picture differ.
QRect differingPixels(const QImage& image, const QRect& first, const QRect& second)
{
    // Starts empty and grows to the bounding box of the differences, in coordinates relative to
    // the row. It stays empty when the rows match. The second row has to be at least as wide as
    // the first, because only the heights are compared.
    QRect differing;
    for (int y = 0; y < std::min(first.height(), second.height()); ++y) {
        for (int x = 0; x < first.width(); ++x) {
            if (image.pixel(first.left() + x, first.top() + y)
                != image.pixel(second.left() + x, second.top() + y))
                differing |= QRect(x, y, 1, 1);
        }
    }
    return differing;
}

// The first column of the row with a pixel darker than the row's own background.
int firstInkedColumn(const QImage& image, const QRect& row)
{
    // Sampled near the right end at mid-height, so the row must have nothing drawn there.
    const int background = QColor(image.pixel(row.right() - 2, row.center().y())).lightness();
    const auto mark = vellory::testing::markIn(
        image, row, [&](QPoint at) { return background - QColor(image.pixel(at)).lightness() > 60; });
    // A row without ink gives its full width, one past its last column.
    return mark.box.isEmpty() ? row.width() : mark.box.left() - row.left();
}

} // namespace

// In every menu, a checked item differs from the same item unchecked by a check mark before it and
// nothing else: no framed symbol, radio dot or ticked box. With symbols and without.
TEST(ApplicationStyle, aCheckedItemShowsACheckMarkBeforeItsSymbolAndText)
{
    for (const bool symbols : {true, false}) {
        SCOPED_TRACE(symbols ? "with symbols" : "text alone");
        QMenu menu;
        // An action group is exclusive by default, the case in which a style may draw a radio dot
        // instead of a check mark.
        auto* group = new QActionGroup(&menu);
        for (int i = 0; i < 2; ++i) {
            auto* action = menu.addAction(QStringLiteral("Paragraph"));
            if (symbols)
                action->setIcon(Symbols::pixmap(QStringLiteral("text.alignleft"), 14, Palette::muted()));
            action->setCheckable(true);
            action->setChecked(i == 0);
            group->addAction(action);
        }
        menu.addAction(QStringLiteral("Move Up"));
        menu.ensurePolished();
        menu.adjustSize();
        const QImage image = menu.grab().toImage();
        // Inside the menu's frame, which the first row touches.
        const auto checked = menu.actionGeometry(menu.actions()[0]).adjusted(2, 2, -2, -2);
        const auto unchecked = menu.actionGeometry(menu.actions()[1]).adjusted(2, 2, -2, -2);
        const QRect mark = differingPixels(image, checked, unchecked);
        ASSERT_FALSE(mark.isEmpty()) << "the checked item is marked";
        // Both values count from the left edge of their row, so they can be compared directly.
        EXPECT_LT(mark.right(), firstInkedColumn(image, unchecked))
            << "before the symbol or text, never around it";
        EXPECT_LE(mark.width(), 14);
        // A tick, not a box: its outline's top row is not drawn across.
        int top = 0;
        // Counts the changed pixels in the mark's top row. A box 10 wide would change about all
        // 10, while a tick must stay below 10 / 2 = 5.
        for (int x = mark.left(); x <= mark.right(); ++x)
            top += image.pixel(checked.left() + x, checked.top() + mark.top())
                != image.pixel(unchecked.left() + x, unchecked.top() + mark.top());
        EXPECT_LT(top, mark.width() / 2);
    }
}

// The pop-up button's label is drawn as a plain button's, with nothing under its last letter, and its
// chevron beside it.
TEST(PopUpButton, showsAChevronBesideItsLabel)
{
    QToolButton plain;
    plain.setAutoRaise(true);
    plain.setToolButtonStyle(Qt::ToolButtonTextOnly);
    PopUpButton button;
    // The button is the menu's parent and so deletes it.
    button.setMenu(new QMenu(&button));
    for (QToolButton* each : {&plain, static_cast<QToolButton*>(&button)}) {
        each->setFont(sansFont(13));
        each->setText(QStringLiteral("Novel"));
        each->resize(each->sizeHint());
    }
    // The extra width is the room for the chevron, and the pixel count below looks only there.
    ASSERT_GT(button.width(), plain.width());
    const QImage label = plain.grab().toImage();
    const QImage popUp = button.grab().toImage();
    // Leaves out the last two columns of the plain button, so the comparison covers the label and
    // not its right edge.
    EXPECT_EQ(popUp.copy(0, 0, plain.width() - 2, plain.height()),
        label.copy(0, 0, plain.width() - 2, plain.height()));
    int chevron = 0;
    // Takes the top left pixel as the background and counts those darker by more than 60, which
    // passes over faint smoothing.
    for (int y = 0; y < popUp.height(); ++y)
        for (int x = plain.width(); x < popUp.width(); ++x)
            chevron += popUp.pixelColor(0, 0).lightness() - popUp.pixelColor(x, y).lightness() > 60;
    EXPECT_GT(chevron, 6);
}
