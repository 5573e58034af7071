/*
 * Shows a row of checkable buttons and keeps exactly one checked, provided there are titles.
 * Clicks and calls from outside both go through setSelection, which sets every tab's checked
 * state, then records and announces a real change. The container paints the track, and each tab
 * paints its own title and, when checked, the raised plate behind it.
 */
#include "widgets/SegmentedTabs.h"

#include "widgets/Fonts.h"
#include "widgets/Palette.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>

namespace vellory::app {

namespace {

constexpr int tabHeight = 22;
constexpr int tabInset = 10;

class Tab : public QAbstractButton {
public:
    Tab(const QString& title, bool stretch, QWidget* parent)
        : QAbstractButton(parent)
        , title_(title)
    {
        setCheckable(true);
        // The Tab key reaches it, but a click does not take the focus from where it was.
        setFocusPolicy(Qt::TabFocus);
        setAccessibleName(title);
        setSizePolicy(stretch ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        // Measured in the same font that paintEvent draws with, with the same inset on both sides,
        // so the title fits.
        return {tabInset + QFontMetrics(font()).horizontalAdvance(title_) + tabInset, tabHeight};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isChecked()) {
            // The selected tab lifts off the track: a faint shadow half a pixel below.
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, 20));
            painter.drawRoundedRect(QRectF(rect()).adjusted(-0.5, 0, 0.5, 1), 5.5, 5.5);
            painter.setBrush(Palette::paper());
            painter.drawRoundedRect(QRectF(rect()), 5, 5);
        }
        painter.setPen(isChecked() ? Palette::ink() : Palette::muted());
        painter.setFont(font());
        painter.drawText(
            rect().adjusted(tabInset, 0, -tabInset, 0), Qt::AlignCenter | Qt::TextSingleLine, title_);
    }

private:
    QString title_;
};

} // namespace

SegmentedTabs::SegmentedTabs(const QStringList& titles, bool stretch, QWidget* parent)
    : QWidget(parent)
{
    // The tabs are children and inherit this font, which their size hints depend on.
    setFont(sansFont(12, QFont::Medium));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    for (int index = 0; index < titles.size(); ++index) {
        auto* tab = new Tab(titles[index], stretch, this);
        // Matches selection_, which starts at 0; no selectionChanged is sent for it.
        tab->setChecked(index == 0);
        // Connected to clicked, which setChecked does not emit, so the setChecked calls in
        // setSelection cannot lead back here.
        connect(tab, &QAbstractButton::clicked, this, [this, index] { setSelection(index); });
        layout->addWidget(tab, stretch ? 1 : 0);
        tabs_.push_back(tab);
    }
    // Takes up the spare width, so the tabs keep their own widths and stay together at the start
    // of the row.
    if (!stretch)
        layout->addStretch(1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SegmentedTabs::setSelection(int index)
{
    if (index < 0 || index >= count())
        return;
    // A click on the selected tab unchecks it: check it again.
    for (int other = 0; other < count(); ++other)
        tab(other)->setChecked(other == index);
    if (index == selection_)
        return;
    // Stored before the signal, so a receiver that asks selection() gets the new index.
    selection_ = index;
    Q_EMIT selectionChanged(index);
}

void SegmentedTabs::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::wash());
    QRectF track = rect();
    // The track ends 2 pixels past the last tab, like the layout's margin. QRect::right() is one
    // short of the true edge: a tab at 2 and 50 wide gives 51, and 51 + 3 = 54. With no tabs the
    // track fills the widget.
    if (auto* last = tabs_.empty() ? nullptr : tabs_.back())
        track.setRight(last->geometry().right() + 3);
    painter.drawRoundedRect(track, 7, 7);
}

} // namespace vellory::app
