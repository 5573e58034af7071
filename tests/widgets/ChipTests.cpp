#include "widgets/Chip.h"
#include "widgets/ChipButton.h"
#include "widgets/Palette.h"
#include "widgets/TextButton.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <memory>

using namespace vellory::app;

namespace {

// The chip drawn over a backdrop of a colour no palette colour has.
QImage grabOver(const QColor& behind, bool dashed)
{
    QImage image(120, 24, QImage::Format_ARGB32);
    image.fill(behind);
    QPainter painter(&image);
    drawChip(painter, QRectF(0, 0, 120, 24), dashed);
    return image;
}

// How much of pixel x on the chip's top edge the hairline covers, from 0 to 1, over white.
double coverage(const QImage& image, int x)
{
    const double line = Palette::line().lightness();
    return (255.0 - image.pixelColor(x, 0).lightness()) / (255.0 - line);
}

TEST(Chip, plainIsFilledWithPaperAndDashedShowsWhatIsBehind)
{
    const QColor behind(255, 0, 255);
    EXPECT_EQ(grabOver(behind, false).pixelColor(60, 12), Palette::paper());
    EXPECT_EQ(grabOver(behind, true).pixelColor(60, 12), behind);
}

TEST(Chip, dashedEdgeRunsThreeOnTwoOffAndPlainEdgeIsSolid)
{
    const auto plain = grabOver(Qt::white, false);
    const auto dashed = grabOver(Qt::white, true);
    // Along the straight top edge, between the round ends. The dashes may start between pixels,
    // so each window of five pixels holds three pixels' worth of line, some of it full and some
    // of it clear.
    for (int x = 20; x < 100; ++x)
        EXPECT_NEAR(coverage(plain, x), 1, 0.05) << x;
    for (int x = 20; x + 5 <= 100; ++x) {
        double sum = 0;
        double least = 1;
        double most = 0;
        for (int step = 0; step < 5; ++step) {
            const double covered = coverage(dashed, x + step);
            sum += covered;
            least = std::min(least, covered);
            most = std::max(most, covered);
        }
        EXPECT_NEAR(sum, 3, 0.35) << x;
        EXPECT_LT(least, 0.35) << x;
        EXPECT_GT(most, 0.95) << x;
    }
}

TEST(Chip, widgetPadsItsContentAndTakesItsLook)
{
    auto* chip = Chip::withText(QStringLiteral("Mara"), false);
    std::unique_ptr<Chip> owner(chip);
    chip->adjustSize();
    const auto content = chip->content()->sizeHint();
    EXPECT_EQ(chip->sizeHint(), content + QSize(18, 6));
    QImage grab = chip->grab().toImage();
    EXPECT_EQ(grab.pixelColor(4, grab.height() / 2), Palette::paper());
}

// The sizes are kept between layout passes; they must follow every change of text and font, and
// buttons alike in both must agree.
TEST(Chip, textButtonsAndChipButtonsMeasureTheirTextAndFontAfresh)
{
    TextButton link(QStringLiteral("Link"));
    ChipButton chip(QStringLiteral("The Harbour (3×)"), true);
    struct Step {
        QString text;
        int pixelSize;
    };
    const Step steps[] = {
        {QStringLiteral("Link"), 12},
        {QStringLiteral("Link all 113"), 12},
        {QStringLiteral("Link all 113"), 20},
        {QStringLiteral("A && B"), 20},
        {QStringLiteral("Link"), 12},
    };
    for (const auto& step : steps) {
        QFont font = link.font();
        font.setPixelSize(step.pixelSize);
        link.setFont(font);
        chip.setFont(font);
        link.setText(step.text);
        chip.setText(step.text);
        const QFontMetrics metrics(font);
        EXPECT_EQ(link.sizeHint(), metrics.size(Qt::TextShowMnemonic, step.text)) << step.text.toStdString();
        EXPECT_EQ(link.minimumSizeHint(), link.sizeHint());
        EXPECT_EQ(chip.sizeHint(), QSize(metrics.horizontalAdvance(step.text) + 18, metrics.height() + 6))
            << step.text.toStdString();
        TextButton twin(step.text);
        twin.setFont(font);
        EXPECT_EQ(twin.sizeHint(), link.sizeHint());
    }
}

} // namespace
