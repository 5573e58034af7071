#include "core/Alert.h"
#include "support/InkMark.h"
#include "widgets/ApplicationStyle.h"
#include "widgets/CommandText.h"
#include "widgets/MenuTextButton.h"
#include "widgets/Palette.h"
#include "widgets/PillLook.h"
#include "widgets/ScrollBarLook.h"
#include "widgets/Wordmark.h"
#include "window/AboutWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>
#include <QVBoxLayout>

using namespace vellory::app;

namespace {

// The pixels of the widget's picture much darker than the colour.
vellory::testing::Mark darkerThan(const QImage& image, const QColor& color)
{
    return vellory::testing::markIn(image, image.rect(),
        [&](QPoint at) { return color.lightness() - image.pixelColor(at).lightness() > 60; });
}

const QString setupCommand = QStringLiteral(
    "claude mcp add --transport http vellory http://127.0.0.1:18417/mcp --header \"Authorization: Bearer "
    "aBc-dEf_123\"");

} // namespace

// Every push button is a pill: the default one ink, the others paper, a destructive one orange;
// its title keeps the pill's inset to the border whatever its length.
TEST(ApplicationStyle, pushButtonsArePillsWithRoomAroundTheirTitles)
{
    QDialog dialog;
    auto* buttons = new QDialogButtonBox(&dialog);
    auto* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    auto* create = buttons->addButton(QStringLiteral("Create"), QDialogButtonBox::AcceptRole);
    auto* remove = buttons->addButton(QStringLiteral("Accept Anyway"), QDialogButtonBox::DestructiveRole);
    create->setDefault(true);
    for (auto* button : {cancel, create, remove}) {
        button->ensurePolished();
        button->resize(button->sizeHint());
    }
    const auto fillOf
        = [](QPushButton* button) { return button->grab().toImage().pixelColor(4, button->height() / 2); };
    EXPECT_EQ(fillOf(create), Palette::ink());
    EXPECT_EQ(fillOf(cancel), Palette::paper());
    EXPECT_EQ(fillOf(remove), Palette::paper());
    EXPECT_EQ(remove->grab().toImage().pixelColor(0, remove->height() / 2), Palette::orange())
        << "its border";
    remove->setDefault(true);
    EXPECT_EQ(fillOf(remove), Palette::orange());

    for (const char* title : {"Export Again\u2026", "Regenerate\u2026", "Copy Command", "Turn All Tools On",
             "Open Download Page", "Manage Account\u2026", "OK"}) {
        SCOPED_TRACE(title);
        QPushButton button(QString::fromUtf8(title));
        button.ensurePolished();
        EXPECT_EQ(button.font(), PillLook::titleFont());
        button.resize(button.sizeHint());
        EXPECT_EQ(button.height(), PillLook::height);
        const QImage image = button.grab().toImage();
        const auto text = darkerThan(image, Palette::paper()).box;
        ASSERT_FALSE(text.isEmpty());
        EXPECT_GE(text.left(), PillLook::inset);
        EXPECT_GE(image.width() - 1 - text.right(), PillLook::inset);
    }
}

// A menu is a rounded panel with a border in the line colour, its corners cut away.
TEST(ApplicationStyle, menusAreRoundedPanels)
{
    QMenu menu;
    menu.addAction(QStringLiteral("Move Up"));
    menu.addSeparator();
    menu.addAction(QStringLiteral("Delete"));
    menu.ensurePolished();
    menu.adjustSize();
    menu.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    const QImage image = menu.grab().toImage();
    const QRect item = menu.actionGeometry(menu.actions()[0]);
    EXPECT_EQ(image.pixelColor(item.right() - 4, item.center().y()), Palette::panel());
    EXPECT_EQ(image.pixelColor(menu.width() / 2, 0), Palette::line());
    EXPECT_FALSE(menu.mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(menu.mask().contains(QPoint(ApplicationStyle::menuRadius, 0)));
    const QRect separator = menu.actionGeometry(menu.actions()[1]);
    EXPECT_EQ(image.pixelColor(separator.center()), Palette::line());
}

// A scroll bar is a thin thumb without arrows over the content's edge: the content keeps the
// area's whole width, and the thumb stands out from what it lies over.
TEST(ApplicationStyle, scrollBarsAreThinThumbsOverTheContent)
{
    QScrollArea area;
    area.setFrameShape(QFrame::NoFrame);
    area.setWidgetResizable(true);
    auto* content = new QWidget;
    content->setMinimumHeight(1000);
    Palette::setFill(*content, Palette::paper());
    area.setWidget(content);
    area.resize(300, 200);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    auto* bar = area.verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(area.viewport()->width(), 300) << "not narrowed by the bar";
    EXPECT_EQ(bar->width(), ScrollBarLook::extent);
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Vertical;
    option.maximum = bar->maximum();
    option.pageStep = bar->pageStep();
    for (const auto arrow : {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine})
        EXPECT_TRUE(bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, arrow, bar).isEmpty());
    const QImage picture = area.grab().toImage();
    const QColor thumb = picture.pixelColor(300 - ScrollBarLook::edge - ScrollBarLook::thumb / 2, 40);
    EXPECT_GT(Palette::paper().lightness() - thumb.lightness(), 60) << "a thumb that can be seen";
    EXPECT_EQ(picture.pixelColor(300 - ScrollBarLook::extent + 1, 40), Palette::paper()) << "no track";
}

// An alert's text is as far from its left edge as its buttons are from its right one.
TEST(ApplicationStyle, alertsAreInsetAlikeOnBothSides)
{
    QWidget window;
    auto* box = Alert::make(&window, QStringLiteral("That didn't work"), QStringLiteral("Cannot move it."));
    box->setStandardButtons(QMessageBox::Ok);
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    auto* title = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* buttons = box->findChild<QDialogButtonBox*>();
    ASSERT_TRUE(title && buttons);
    const int left = title->mapTo(box, QPoint()).x();
    const int right = box->width()
        - buttons->button(QDialogButtonBox::Ok)->geometry().translated(buttons->pos()).right() - 1;
    EXPECT_EQ(left, ApplicationStyle::alertInset);
    EXPECT_EQ(right, ApplicationStyle::alertInset);
    box->close();
}

// The connect command breaks between arguments only (a quoted one is one), and a copy of what it
// shows is the command on one line.
TEST(CommandText, wrapsBetweenArgumentsAndCopiesOneLine)
{
    EXPECT_EQ(CommandText::arguments(setupCommand).mid(7),
        (QStringList {QStringLiteral("--header"), QStringLiteral("\"Authorization: Bearer aBc-dEf_123\"")}));
    const QFontMetricsF metrics(QApplication::font());
    for (int width = 60; width <= 900; width += 15) {
        SCOPED_TRACE(width);
        const QStringList lines = CommandText::brokenAt(setupCommand, metrics, width).split(u'\n');
        EXPECT_EQ(lines.join(u' '), setupCommand);
        for (const auto& line : lines) {
            if (CommandText::arguments(line).size() > 1) {
                EXPECT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();
            }
        }
    }

    CommandText text;
    text.setCommand(setupCommand);
    text.resize(260, 200);
    ASSERT_TRUE(text.text().contains(u'\n'));
    text.setSelection(0, static_cast<int>(text.text().size()));
    QTest::keyClick(&text, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), setupCommand);
}

// A text that opens a menu starts at its own left edge, where the text it sits under starts.
TEST(MenuTextButton, itsTextStartsAtItsLeftEdge)
{
    MenuTextButton button;
    button.setText(QStringLiteral("Kind: Character"));
    button.setMenu(new QMenu(&button));
    Palette::setFill(button, Palette::paper());
    button.resize(button.sizeHint());
    const auto text = darkerThan(button.grab().toImage(), Palette::paper()).box;
    ASSERT_FALSE(text.isEmpty());
    EXPECT_LE(text.left(), 1);
    EXPECT_LE(button.width() - 1 - text.right(), 2);
}

// About Vellory: the wordmark, the name and version, wide enough for its title.
TEST(AboutWindow, showsTheWordmarkNameAndVersion)
{
    QWidget window;
    AboutWindow about(&window);
    about.adjustSize();
    EXPECT_GE(about.width(), 300);
    EXPECT_NE(about.findChild<Wordmark*>(), nullptr);
    QStringList texts;
    for (const auto* label : about.findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(AboutWindow::versionLine()));
    EXPECT_TRUE(AboutWindow::versionLine().startsWith(QStringLiteral("Vellory ")));
    EXPECT_TRUE(about.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isDefault());
}
