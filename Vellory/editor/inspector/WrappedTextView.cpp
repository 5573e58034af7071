#include "editor/inspector/WrappedTextView.h"

#include "widgets/Palette.h"

#include <QPainter>

namespace vellory::app {

WrappedTextView::WrappedTextView(QWidget* parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void WrappedTextView::changed()
{
    // Typing changes a body's text far more often than its height: the layout is asked again only
    // for a new height.
    const int height = text_.height(width());
    if (height != shownHeight_ || width() != shownWidth_) {
        shownHeight_ = height;
        shownWidth_ = width();
        updateGeometry();
    }
    update();
}

int WrappedTextView::heightForWidth(int width) const
{
    return text_.height(width);
}

QSize WrappedTextView::sizeHint() const
{
    const int width = this->width() > 0 ? this->width() : 300;
    return {width, heightForWidth(width)};
}

void WrappedTextView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    text_.draw(painter, QPointF(0, 0), width(), Palette::muted());
}

} // namespace vellory::app
