/*
 * Shows or hides itself by looking up its subject in the service's map of running work. The row
 * subscribes to nothing, so whoever owns it calls refresh when that map changes. The title is no
 * child widget: paintEvent draws it beside the spinner, while the layout places only the button.
 * sizeHint and paintEvent both measure the title at textWidth, so the height asked for and the
 * wrapping drawn agree.
 */
#include "assistant/AssistantWorkingRow.h"

#include "assistant/AssistantService.h"
#include "widgets/Fonts.h"
#include "widgets/IconTextLine.h"
#include "widgets/Palette.h"
#include "widgets/PillButton.h"
#include "widgets/ReduceMotion.h"
#include "widgets/ViewModifiers.h"

#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>

namespace vellory::app {

namespace {

constexpr int spinnerSize = 14;
constexpr int spinnerLeft = 12;
constexpr int verticalMargin = 8;
// The spinner in its column, then the title.
constexpr IconTextLine line {spinnerSize, spinnerSize, 8};

} // namespace

AssistantWorkingRow::AssistantWorkingRow(AssistantService& assistant, QWidget* parent)
    : QWidget(parent)
    , assistant_(assistant)
    , cancel_(new PillButton(QStringLiteral("Cancel"), false, {}, this))
{
    cancel_->setToolTip(QStringLiteral(
        "Stop waiting for the answer. If the work was already done, its credits are still spent."));
    connect(cancel_, &PillButton::clicked, this, [this] { assistant_.cancel(subject_); });

    auto* layout = new QHBoxLayout(this);
    // The title is painted beside the spinner, left of the button.
    layout->setContentsMargins(spinnerLeft + line.textLeft(), verticalMargin, 12, verticalMargin);
    layout->setSpacing(8);
    layout->addStretch();
    layout->addWidget(cancel_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    spin_.setInterval(80);
    // Each tick turns the arc by 30 degrees, so a full turn takes 12 ticks of 80 ms, just under a
    // second. Only the spinner's column is marked for repainting; the title and button do not
    // move.
    connect(&spin_, &QTimer::timeout, this, [this] {
        angle_ = (angle_ + 30) % 360;
        update(QRect(spinnerLeft, 0, spinnerSize, height()));
    });
    hide();
}

void AssistantWorkingRow::setSubject(std::string identifier)
{
    subject_ = std::move(identifier);
    refresh();
}

void AssistantWorkingRow::refresh()
{
    const auto running = assistant_.running().find(subject_);
    // An empty subject counts as idle even if the map held an entry for it. The timer stops along
    // with hiding, so an idle row causes no wake-ups.
    if (subject_.empty() || running == assistant_.running().end()) {
        title_.clear();
        spin_.stop();
        hide();
        return;
    }
    title_ = QString::fromStdString(running->second);
    shown_.set(title_ + QStringLiteral("…"), sansFont(12, QFont::Medium), 0, 1);
    // The new title may wrap to another number of lines, and the layout around the row asks for
    // sizeHint again only when told.
    updateGeometry();
    update();
    setAccessibleName(QStringLiteral("The assistant is working: ") + title_);
    // With reduced motion the timer is not started here and the arc stands still; the row and its
    // title show all the same.
    if (!ReduceMotion::instance().isOn())
        spin_.start();
    show();
}

QSize AssistantWorkingRow::sizeHint() const
{
    const int text = shown_.height(textWidth()) + 2 * verticalMargin;
    // The taller of the two wins: a one-line title leaves the button's height, a title wrapped
    // over several lines stretches the row.
    return {QWidget::sizeHint().width(), std::max(layout()->sizeHint().height(), text)};
}

int AssistantWorkingRow::textWidth() const
{
    // Before the first layout the button may still be at x 0, which would make the room negative;
    // 1 is the least width passed on for wrapping.
    return std::max(1, cancel_->x() - 8 - spinnerLeft - line.textLeft());
}

void AssistantWorkingRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    drawCard(painter, QRectF(rect()), Palette::panel(), 8);
    const int width = textWidth();
    const QPointF topLeft(spinnerLeft, (height() - shown_.height(width)) / 2.0);
    line.paint(painter, topLeft, width, shown_, Palette::ink(), [this](QPainter& painter, const QRectF& box) {
        const QRectF spinner = box.adjusted(1, 1, -1, -1);
        painter.setPen(QPen(Palette::line(), 2));
        painter.drawEllipse(spinner);
        QPen arc(Palette::muted(), 2);
        arc.setCapStyle(Qt::RoundCap);
        painter.setPen(arc);
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise. The negated start
        // makes the quarter-circle run clockwise as angle_ grows: 30 becomes -480, with a span of
        // 1440.
        painter.drawArc(spinner, -angle_ * 16, 90 * 16);
    });
}

} // namespace vellory::app
