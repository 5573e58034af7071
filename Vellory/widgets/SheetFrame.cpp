#include "widgets/SheetFrame.h"

#include "widgets/ScreenFit.h"

#include <QEvent>
#include <QLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace vellory::app {

namespace {

int heightAt(const QWidget& widget, int width)
{
    if (widget.isHidden())
        return 0;
    return widget.hasHeightForWidth() ? widget.heightForWidth(width) : widget.sizeHint().height();
}

// The scrolling middle: as tall as its content at its width, for the frame to cut down; it tells
// the frame whenever the content's size may have changed (a row shown or hidden).
class SheetBodyArea : public QScrollArea {
public:
    explicit SheetBodyArea(QWidget* body)
    {
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWidgetResizable(true);
        viewport()->setAutoFillBackground(false);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        setWidget(body);
        body->setAutoFillBackground(false);
        body->installEventFilter(this);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return heightAt(*widget(), width); }
    QSize sizeHint() const override
    {
        const int width = widget()->sizeHint().width();
        return {width, heightForWidth(width)};
    }
    QSize minimumSizeHint() const override { return {widget()->minimumSizeHint().width(), 0}; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }
};

} // namespace

SheetFrame::SheetFrame(QWidget* title, QWidget* body, QWidget* foot, QWidget* parent)
    : QWidget(parent)
    , title_(title)
    , area_(new SheetBodyArea(body))
    , foot_(foot)
{
    // Placed by hand, not by a layout: a layout's height for a width would be taken in place of
    // the frame's, which keeps to the screen.
    for (auto* part : {title_, static_cast<QWidget*>(area_), foot_})
        part->setParent(this);
}

int SheetFrame::heightForWidth(int width) const
{
    const int fixed = heightAt(*title_, width) + heightAt(*foot_, width);
    const int natural = fixed + area_->heightForWidth(width);
    const QRect room = ScreenFit::room(*this);
    if (!room.isValid())
        return natural;
    return std::min(natural, std::max(room.height(), fixed + minimumBodyHeight));
}

QSize SheetFrame::sizeHint() const
{
    const int width
        = std::max({title_->sizeHint().width(), area_->sizeHint().width(), foot_->sizeHint().width()});
    return {width, heightForWidth(width)};
}

QSize SheetFrame::minimumSizeHint() const
{
    const int width = std::max({title_->minimumSizeHint().width(), area_->minimumSizeHint().width(),
        foot_->minimumSizeHint().width()});
    return {width, heightAt(*title_, width) + heightAt(*foot_, width) + minimumBodyHeight};
}

bool SheetFrame::event(QEvent* event)
{
    // Before the sheet first takes its size: a layout inside another keeps what it measured while
    // it was being built (a label that wraps taken for one that does not) until it is invalidated.
    if (event->type() == QEvent::Polish) {
        for (auto* part : {title_, area_->widget(), foot_}) {
            for (auto* layout : part->findChildren<QLayout*>())
                layout->invalidate();
        }
    }
    // A part grew or shrank (a note shown, the form's rows changed).
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        place();
    }
    return QWidget::event(event);
}

void SheetFrame::resizeEvent(QResizeEvent*)
{
    place();
}

void SheetFrame::place()
{
    const int top = heightAt(*title_, width());
    const int bottom = heightAt(*foot_, width());
    title_->setGeometry(0, 0, width(), top);
    area_->setGeometry(0, top, width(), std::max(0, height() - top - bottom));
    foot_->setGeometry(0, height() - bottom, width(), bottom);
}

QVBoxLayout* sheetColumn(QWidget* widget)
{
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace vellory::app
