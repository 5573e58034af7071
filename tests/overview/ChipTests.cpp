#include "overview/Chip.h"
#include "shell/widgets/Palette.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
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

} // namespace
