/*
 * Shows that the assistant is at work on one subject, with its title, a turning arc and a Cancel
 * button. The subject's identifier is looked up among the service's running work on each refresh,
 * and the row hides itself when nothing is found. The row does not watch the service here: a
 * change there shows after the next refresh().
 */
#include "editor/AssistantWorkingRow.h"

#include "assistant/AssistantService.h"
#include "editor/ReduceMotion.h"
#include "shell/widgets/Fonts.h"
#include "shell/widgets/Palette.h"
#include "shell/widgets/PillButton.h"
#include "shell/widgets/ViewModifiers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace vellory::app {

namespace {

constexpr int spinnerSize = 14;

} // namespace

AssistantWorkingRow::AssistantWorkingRow(AssistantService& assistant, QWidget* parent)
    : QWidget(parent)
    , assistant_(assistant)
    , label_(new QLabel(this))
    , cancel_(new PillButton(QStringLiteral("Cancel"), false, {}, this))
{
    label_->setTextFormat(Qt::PlainText);
    label_->setFont(sansFont(12, QFont::Medium));
    auto colors = label_->palette();
    colors.setColor(QPalette::WindowText, Palette::ink());
    label_->setPalette(colors);
    cancel_->setToolTip(QStringLiteral(
        "Stop waiting for the answer. If the work was already done, its credits are still spent."));
    // Reads the subject at the time of the click, so Cancel follows a later setSubject.
    connect(cancel_, &PillButton::clicked, this, [this] { assistant_.cancel(subject_); });

    auto* layout = new QHBoxLayout(this);
    // The spinner is painted, not laid out, so the left margin keeps its place free: 12 + 14 + 8 =
    // 34.
    layout->setContentsMargins(12 + spinnerSize + 8, 8, 12, 8);
    layout->setSpacing(8);
    layout->addWidget(label_);
    layout->addStretch();
    layout->addWidget(cancel_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    spin_.setInterval(80);
    connect(&spin_, &QTimer::timeout, this, [this] {
        // Twelve steps of 30 degrees make a turn, 12 × 80 ms = 960 ms.
        angle_ = (angle_ + 30) % 360;
        update(QRect(12, 0, spinnerSize, height()));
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
    if (subject_.empty() || running == assistant_.running().end()) {
        title_.clear();
        spin_.stop();
        hide();
        return;
    }
    title_ = QString::fromStdString(running->second);
    label_->setText(title_ + QStringLiteral("…"));
    setAccessibleName(QStringLiteral("The assistant is working: ") + title_);
    // With reduced motion the timer is not started, and the arc is drawn standing still.
    if (!ReduceMotion::instance().isOn())
        spin_.start();
    show();
}

QSize AssistantWorkingRow::sizeHint() const
{
    return {QWidget::sizeHint().width(), layout()->sizeHint().height()};
}

void AssistantWorkingRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    drawCard(painter, QRectF(rect()), Palette::panel(), 8);
    const QRectF spinner(12, (height() - spinnerSize) / 2.0, spinnerSize, spinnerSize);
    QPen track(Palette::line(), 2);
    painter.setPen(track);
    painter.drawEllipse(spinner.adjusted(1, 1, -1, -1));
    QPen arc(Palette::muted(), 2);
    arc.setCapStyle(Qt::RoundCap);
    painter.setPen(arc);
    // Qt counts in sixteenths of a degree, counter-clockwise, so the minus sign turns the arc
    // clockwise: angle 30 starts at -480 and spans 1440.
    painter.drawArc(spinner.adjusted(1, 1, -1, -1), -angle_ * 16, 90 * 16);
}

} // namespace vellory::app
