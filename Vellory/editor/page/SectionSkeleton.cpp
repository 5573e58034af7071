/*
 * Paints a quiet picture of a page while the real one loads: bars for the controls, the real
 * title, then bars for text. Showing the widget starts a clock and a 16 ms timer; each tick turns
 * the elapsed time into one opacity through pulseOpacity, and paintEvent applies it to everything
 * it draws, the paper included. Hiding stops the timer, and reduced motion stops it at full
 * opacity.
 */
#include "editor/page/SectionSkeleton.h"

#include "core/EditorWidth.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/ReduceMotion.h"

#include <QEasingCurve>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <array>
#include <cmath>

namespace vellory::app {

namespace {

constexpr int topPadding = 32;
constexpr int left = 60;
constexpr int right = 40;
constexpr int controlRowHeight = 15;
constexpr int skeletonTitleGap = 8;
constexpr int areaGap = 26;
// Four bars 10 high, set 21 apart: 3 * 21 + 10 = 73. The step and the bar height are written out
// in paintEvent, so they change together with this.
constexpr int paragraphHeight = 73;
constexpr std::array<qreal, 6> lastLines {0.62, 0.38, 0.8, 0.5, 0.71, 0.44};

QFont titleFont()
{
    auto font = sansFont(32, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.64);
    return font;
}

// A bar: a capsule of ink at 7 %, at most `width` wide (less when less is offered).
void drawBar(QPainter& painter, qreal x, qreal y, qreal width, qreal offered, qreal height)
{
    auto ink = Palette::ink();
    ink.setAlphaF(0.07f);
    painter.setBrush(ink);
    painter.drawRoundedRect(
        QRectF(x, y, std::max<qreal>(0, std::min(width, offered)), height), height / 2, height / 2);
}

} // namespace

SectionSkeleton::SectionSkeleton(
    std::optional<Section> section, const UserDefaults& defaults, QWidget* parent)
    : QWidget(parent)
    , title_(section ? QString::fromStdString(section->displayTitle()) : QString())
    , defaults_(defaults)
{
    setAccessibleName(QStringLiteral("Loading ") + (section ? title_ : QStringLiteral("section")));
    ticks_.setInterval(16);
    connect(&ticks_, &QTimer::timeout, this, [this] {
        opacity_ = pulseOpacity(shown_.elapsed());
        update();
    });
    connect(&ReduceMotion::instance(), &ReduceMotion::changed, this, &SectionSkeleton::startOrStop);
}

// Full until 250 ms, dimmest (0.55) at 1050 ms, full again at 1850 ms, then repeating. At 650 ms
// the phase is 400, progress and its eased value are both 0.5, and the result is 1 - 0.5 * 0.45 =
// 0.775.
qreal SectionSkeleton::pulseOpacity(qint64 elapsed)
{
    if (elapsed < pulseDelay)
        return 1;
    const auto phase = (elapsed - pulseDelay) % (2 * pulseHalf);
    // Down to the dimmed opacity, then back: eased in and out each way.
    const qreal progress
        = phase < pulseHalf ? phase / qreal(pulseHalf) : (2 * pulseHalf - phase) / qreal(pulseHalf);
    const auto eased = QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(progress);
    return 1 - eased * (1 - dimmedOpacity);
}

void SectionSkeleton::showEvent(QShowEvent*)
{
    shown_.start();
    startOrStop();
}

void SectionSkeleton::hideEvent(QHideEvent*)
{
    ticks_.stop();
}

// Leaves shown_ alone, so a pulse allowed again midway picks up the phase that belongs to the time
// since the widget appeared. A stopped one goes back to full opacity instead of freezing half
// dimmed.
void SectionSkeleton::startOrStop()
{
    if (isVisible() && !ReduceMotion::instance().isOn()) {
        ticks_.start();
        return;
    }
    ticks_.stop();
    opacity_ = 1;
    update();
}

void SectionSkeleton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(opacity_);
    painter.fillRect(rect(), Palette::paper());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Negative when the widget is narrower than 100 pixels: drawBar then draws nothing wide, and
    // the title's lines are held to at least 1.
    const qreal offered = width() - left - right;

    qreal y = topPadding;
    qreal x = left;
    for (int barWidth : {56, 48, 84}) {
        drawBar(painter, x, y + (controlRowHeight - 9) / 2.0, barWidth, width() - x, 9);
        x += barWidth + 18;
    }
    y += controlRowHeight + skeletonTitleGap;

    // The title, wrapped, at most two lines.
    QTextLayout layout(title_, titleFont());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal titleHeight = 0;
    for (int line = 0; line < 2; ++line) {
        auto textLine = layout.createLine();
        if (!textLine.isValid())
            break;
        textLine.setLineWidth(std::max<qreal>(1, offered));
        textLine.setPosition(QPointF(0, titleHeight));
        titleHeight += textLine.height();
    }
    layout.endLayout();
    // Without a title one line's height is still kept free, so the bars below do not move up.
    if (title_.isEmpty())
        titleHeight = QFontMetricsF(titleFont()).height();
    painter.setPen(Palette::ink());
    layout.draw(&painter, QPointF(left, y));
    painter.setPen(Qt::NoPen);
    y += titleHeight + areaGap;

    const double widest = maxWidth(storedEditorWidth(defaults_), defaults_);
    // A width that is not finite sets no limit, so the text area is then all that the margins
    // leave.
    const qreal area = std::isfinite(widest) ? std::min<qreal>(offered, widest) : offered;
    drawBar(painter, left, y, 420, area, 11);
    y += 11 + 8 + areaGap;
    for (const auto fraction : lastLines) {
        // Three full lines and a shorter last one: in an area of 600 the first paragraph ends with
        // a bar of 600 * 0.62 = 372.
        for (int line = 0; line < 4; ++line)
            drawBar(painter, left, y + line * 21, line < 3 ? area : area * fraction, area, 10);
        y += paragraphHeight + areaGap;
    }
}

} // namespace vellory::app
