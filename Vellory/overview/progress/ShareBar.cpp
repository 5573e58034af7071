/*
 * Draws a share as a capsule on a track whose length depends on where the layout has put the
 * percent label, so both rectangles are worked out afresh when asked for.
 */
#include "overview/progress/ShareBar.h"

#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/PlainText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace vellory::app {

namespace {

constexpr int trackHeight = 6;

} // namespace

ShareBar::ShareBar(QWidget* parent)
    : QWidget(parent)
    , label_(plainLabel())
{
    label_->setFont(monoFont(11));
    Palette::setTextColor(*label_, Palette::muted());
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addStretch(1);
    layout->addWidget(label_, 0, Qt::AlignVCenter);
}

void ShareBar::setShare(double share, std::int64_t percent)
{
    // Held within 0 and 1 so that the capsule cannot outrun the track. The percent is shown as
    // given and not derived from the share.
    share_ = std::clamp(share, 0.0, 1.0);
    const auto text = QString::number(percent) + QStringLiteral("%");
    label_->setText(text);
    setAccessibleName(QStringLiteral("%1 percent of the word target").arg(percent));
    update();
}

QRectF ShareBar::trackRect() const
{
    // The 10 is the layout's spacing and has to change with it. A label near the left edge gives a
    // width of 0, not a negative one.
    const double width = std::max(0, label_->geometry().left() - 10);
    return QRectF(0, (height() - trackHeight) / 2.0, width, trackHeight);
}

QRectF ShareBar::fillRect() const
{
    auto track = trackRect();
    // At least as wide as it is high, which keeps the round ends whole: 1 percent of a track of
    // 200 is 2, drawn as 6.
    track.setWidth(std::max<double>(trackHeight, track.width() * share_));
    return track;
}

void ShareBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double radius = trackHeight / 2.0;
    painter.setBrush(Palette::wash());
    painter.drawRoundedRect(trackRect(), radius, radius);
    painter.setBrush(Palette::ink());
    painter.drawRoundedRect(fillRect(), radius, radius);
}

} // namespace vellory::app
