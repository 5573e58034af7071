/*
 * Checks the page and the text widgets placed on it with no store behind them. Each test builds
 * the widgets directly and reads back labels, heights or the titles passed to a rename handler.
 * Tests that type or need a real layout first make their widget an active window; the others
 * measure it unshown. Much of the work is on heights, which a box must give correctly for a width
 * it does not have at the time.
 */
#include "overview/Page.h"
#include "widgets/BoxEditor.h"
#include "widgets/CapsLabel.h"
#include "widgets/DetailRow.h"
#include "widgets/EditableTitle.h"
#include "widgets/GrowingTextEdit.h"
#include "widgets/PlainText.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include <cmath>

using namespace vellory::app;

namespace {

// Typed keys and focus need an active window, and activation arrives with a delay on some
// platforms, hence the wait. The fixed size gives the layouts a known width.
void showActive(QWidget& window)
{
    window.resize(700, 600);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

TEST(Page, joinsItsFactsAndShowsItsTitle)
{
    Page page(QStringLiteral("The Night Ferry"), {QStringLiteral("Novel"), QStringLiteral("12,000 words")});
    // The static function joins the facts as written; the capitals appear in the label alone.
    EXPECT_EQ(Page::factsText({QStringLiteral("Novel"), QStringLiteral("12,000 words")}),
        QStringLiteral("Novel  ·  12,000 words"));
    EXPECT_EQ(page.factsLabel()->text(), QStringLiteral("NOVEL  ·  12,000 WORDS"));
    ASSERT_NE(page.titleLabel(), nullptr);
    // Without a rename handler the title is a plain label that can be selected. Passing a handler
    // as the third argument, as the next test does, is what gives the page an editable title.
    EXPECT_EQ(page.editableTitle(), nullptr);
    EXPECT_EQ(page.titleLabel()->text(), QStringLiteral("The Night Ferry"));
    EXPECT_TRUE(page.titleLabel()->textInteractionFlags() & Qt::TextSelectableByMouse);
}

TEST(Page, anEmptyTitleThatRenamesShowsUntitledAndEveryTypedCharacterReachesTheHandler)
{
    QStringList renamed;
    Page page(QString(), {}, [&](const QString& title) { renamed << title; });
    ASSERT_NE(page.editableTitle(), nullptr);
    EXPECT_EQ(page.editableTitle()->label()->text(), QStringLiteral("Untitled"));
    showActive(page);
    QTest::mouseClick(page.editableTitle()->label(), Qt::LeftButton);
    QCoreApplication::processEvents();
    auto* field = page.editableTitle()->field();
    ASSERT_TRUE(page.editableTitle()->isEditing());
    EXPECT_TRUE(field->hasFocus());
    QTest::keyClicks(field, QStringLiteral("Ebb"));
    // The handler receives the whole title after each character, not the character alone and not
    // just the finished text.
    EXPECT_EQ(renamed, (QStringList {"E", "Eb", "Ebb"}));
    // The title from the store while typing leaves the field as it is.
    page.setTitle(QStringLiteral("Ebb"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(page.editableTitle()->isEditing());
    EXPECT_EQ(page.editableTitle()->label()->text(), QStringLiteral("Ebb"));
    // Return closes the field without a fourth call, since the last character had already reported
    // the full title.
    EXPECT_EQ(renamed.size(), 3);
}

TEST(Page, anEmptyBoxIsFourLinesTallAndGrowsWithoutAScrollBar)
{
    Page page(QStringLiteral("Title"), {});
    auto* box = new BoxEditor(QStringLiteral("Synopsis"));
    page.addContent(new DetailRow(QStringLiteral("Synopsis"), box));
    showActive(page);
    const QFontMetricsF metrics(box->font());
    // Each line takes the font's line spacing and 3 pixels more, and the sum is rounded up once
    // for all four lines.
    const int fourLines = static_cast<int>(std::ceil(4 * (metrics.lineSpacing() + 3)));
    EXPECT_EQ(box->height(), fourLines);
    EXPECT_EQ(box->placeholderText(), QStringLiteral("Synopsis"));
    box->syncText(QStringLiteral("one\ntwo\nthree\nfour\nfive\nsix\nseven\neight"));
    // The layout requests climb one level of widgets per pass.
    for (int pass = 0; pass < 5; ++pass)
        QCoreApplication::processEvents();
    // The slack covers rounding. With a line spacing of 17.2, four lines take 80.8 and round to
    // 81; twice that is 162, while eight lines need 161.6.
    EXPECT_GE(box->height(), 2 * fourLines - 3);
    EXPECT_EQ(box->height(), box->heightForWidth(box->width()));
    EXPECT_FALSE(box->verticalScrollBar()->isVisible());
}

// Heights for widths other than the field's own are remembered; new text or a new font must
// measure again.
TEST(Page, aBoxMeasuresAgainAtAnotherWidthOnceItsTextOrFontChanged)
{
    BoxEditor box(QStringLiteral("Synopsis"));
    box.resize(400, 100);
    const int narrow = 150;
    const int empty = box.heightForWidth(narrow);
    // Asking the same width again may be answered from memory and must agree with the first
    // measurement.
    EXPECT_EQ(box.heightForWidth(narrow), empty);
    box.syncText(QStringLiteral("The ferry left at dawn and the harbour watched it go, "
                                "every window of the town lit for the crossing."));
    const int written = box.heightForWidth(narrow);
    EXPECT_GT(written, empty);
    // The same text wraps into more lines at 150 than at 380, so a height remembered for one width
    // cannot serve the other.
    EXPECT_GT(written, box.heightForWidth(380));
    QFont larger = box.font();
    larger.setPixelSize(26);
    box.setFont(larger);
    EXPECT_GT(box.heightForWidth(narrow), written);
    box.syncText({});
    // With the text gone the height returns to the minimum, and that minimum now follows the
    // larger font.
    EXPECT_EQ(box.heightForWidth(narrow), box.minimumSizeHint().height());
}

// A layout pass asks for many widths in turn, and typing changes the text between passes: every
// answer is the one a box measuring for the first time gives.
TEST(Page, aBoxAskedAtManyWidthsAnswersAsAFreshBoxWould)
{
    const QString text = QStringLiteral("The ferry left at dawn and the harbour watched it go, every window of "
                                        "the town lit for the crossing.\nThe pilot did not look back.");
    BoxEditor box(QStringLiteral("Notes"));
    box.resize(500, 100);
    box.syncText(text);
    // Gives the reference answer: a new box that has been asked about no other width and so has
    // nothing remembered.
    const auto freshHeight = [](const QString& shown, int width) {
        BoxEditor fresh(QStringLiteral("Notes"));
        fresh.resize(500, 100);
        fresh.syncText(shown);
        return fresh.heightForWidth(width);
    };
    // Widths go up and down, and 256, 460 and 120 come twice, so answers are checked both when
    // first measured and when asked again after others.
    const int widths[] = {256, 460, 788, 774, 648, 120, 150, 200, 330, 256, 460, 120};
    for (const int width : widths)
        EXPECT_EQ(box.heightForWidth(width), freshHeight(text, width)) << width;
    showActive(box);
    // The caret goes to the end so that the typed words are appended, as the expected text
    // assumes. Typing, unlike syncText, changes the text from inside the widget, and remembered
    // heights must be dropped then too.
    box.moveCursor(QTextCursor::End);
    QTest::keyClicks(&box, QStringLiteral(" Nobody on the quay waved."));
    const QString typed = text + QStringLiteral(" Nobody on the quay waved.");
    ASSERT_EQ(box.text(), typed);
    for (const int width : widths)
        EXPECT_EQ(box.heightForWidth(width), freshHeight(typed, width)) << width;
}

TEST(Page, untrustedTextShowsVerbatimInALabelAMenuItemAndATooltip)
{
    const auto title = QStringLiteral("Tom & <b>J</b>");
    Page page(title, {title});
    EXPECT_EQ(page.titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(page.titleLabel()->text(), title);
    EXPECT_EQ(page.factsLabel()->textFormat(), Qt::PlainText);

    QMenu menu;
    auto* action = menu.addAction(plainMenuText(title));
    // QAction strips mnemonic markers from iconText, so a lone ampersand would be lost. The title
    // comes back whole only if it was escaped for the menu.
    EXPECT_EQ(action->iconText(), title);

    QTextDocument shown;
    shown.setHtml(plainToolTip(title));
    EXPECT_EQ(shown.toPlainText(), title);
    // Qt shows a tooltip as plain text unless it looks like rich text. The escaped title must pass
    // that test, or its entities would appear as typed.
    EXPECT_TRUE(Qt::mightBeRichText(plainToolTip(title)));
}

} // namespace
