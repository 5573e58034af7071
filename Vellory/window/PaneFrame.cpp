/*
 * Stacks three layers to give a pane round corners: the frame paints its fill, the content covers
 * the whole frame, and an overlay on top paints the corners in the backdrop colour.
 */
#include "window/PaneFrame.h"

#include "widgets/Palette.h"

#include <QPainter>
#include <QPainterPath>

namespace vellory::app {

namespace {

class Corners : public QWidget {
public:
    explicit Corners(QWidget* parent)
        : QWidget(parent)
    {
        // The overlay covers all of the content, so without this it would take the clicks meant
        // for what lies beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainterPath outside;
        outside.addRect(rect());
        QPainterPath pane;
        pane.addRoundedRect(QRectF(rect()), PaneFrame::radius, PaneFrame::radius);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(outside.subtracted(pane), Palette::backdrop());
    }
};

} // namespace

PaneFrame::PaneFrame(QWidget* content, const QColor& fill, QWidget* parent)
    : QWidget(parent)
    , content_(content)
    , corners_(new Corners(this))
    , fill_(fill)
{
    setContent(content);
}

void PaneFrame::setContent(QWidget* content)
{
    content_ = content;
    content_->setParent(this);
    content_->setGeometry(rect());
    content_->show();
    // A child that gets a new parent lands on top of its siblings, so the corners must be raised
    // again.
    corners_->raise();
}

void PaneFrame::resizeEvent(QResizeEvent*)
{
    content_->setGeometry(rect());
    corners_->setGeometry(rect());
}

void PaneFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), fill_);
}

} // namespace vellory::app
