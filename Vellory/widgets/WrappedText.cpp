/*
 * Wraps text with QTextLayout and answers questions about it from a cached layout. Setting new
 * content invalidates the caches; the const methods then lay out on demand for the width they are
 * given. The mutable layout holds one width at a time, so a method that reads its lines must call
 * layOut for its own width first.
 */
#include "widgets/WrappedText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLine>

#include <algorithm>
#include <cmath>

namespace vellory::app {

void WrappedText::set(const QString& text, const QFont& font, qreal lineSpacing, int maxLines,
    const QList<QTextLayout::FormatRange>& formats)
{
    if (text == text_ && font == font_ && lineSpacing == lineSpacing_ && maxLines == maxLines_ && formats == formats_)
        return;
    text_ = text;
    font_ = font;
    lineSpacing_ = lineSpacing;
    maxLines_ = maxLines;
    formats_ = formats;
    // No real width is -1, so neither the layout nor a remembered height can match until it is
    // computed again.
    laidOutWidth_ = -1;
    heights_.fill({-1, 0});
}

void WrappedText::layOut(int width) const
{
    if (width == laidOutWidth_)
        return;
    laidOutWidth_ = width;
    layout_.clearLayout();
    layout_.setText(text_);
    layout_.setFont(font_);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout_.setTextOption(option);
    layout_.setFormats(formats_);
    layout_.beginLayout();
    qreal y = 0;
    lines_ = 0;
    qreal bottom = 0;
    // Lines past the limit are laid out too, because isCut compares the full count with the limit.
    for (;;) {
        QTextLine line = layout_.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(std::max(width, 1));
        line.setPosition(QPointF(0, y));
        ++lines_;
        if (maxLines_ == 0 || lines_ <= maxLines_)
            bottom = y + line.height();
        y += line.height() + lineSpacing_;
    }
    layout_.endLayout();
    height_ = static_cast<int>(std::ceil(bottom));
}

int WrappedText::height(int width) const
{
    if (text_.isEmpty())
        return 0;
    // A remembered height returns without a layout, so layout_ may still be at another width
    // afterwards.
    for (const auto& [known, height] : heights_)
        if (known == width)
            return height;
    layOut(width);
    // The slots are filled in turn, so a fifth width replaces the oldest.
    heights_[nextHeight_] = {width, height_};
    nextHeight_ = (nextHeight_ + 1) % heights_.size();
    return height_;
}

int WrappedText::shownLines(int width) const
{
    layOut(width);
    return maxLines_ == 0 ? lines_ : std::min(lines_, maxLines_);
}

bool WrappedText::isCut(int width) const
{
    layOut(width);
    return maxLines_ != 0 && lines_ > maxLines_;
}

qreal WrappedText::firstAscent(int width) const
{
    layOut(width);
    return layout_.lineCount() ? layout_.lineAt(0).ascent() : QFontMetricsF(font_).ascent();
}

void WrappedText::draw(QPainter& painter, const QPointF& topLeft, int width, const QColor& color) const
{
    if (text_.isEmpty())
        return;
    layOut(width);
    painter.save();
    painter.setPen(color);
    painter.setFont(font_);
    const int shown = shownLines(width);
    const bool cut = isCut(width);
    const QString ellipsis = QStringLiteral("\u2026");
    const qreal ellipsisWidth = QFontMetricsF(font_).horizontalAdvance(ellipsis);
    for (int index = 0; index < shown; ++index) {
        const QTextLine line = layout_.lineAt(index);
        if (cut && index == shown - 1) {
            const qreal room = std::max<qreal>(0, width - ellipsisWidth);
            painter.save();
            painter.setClipRect(QRectF(topLeft.x(), topLeft.y() + line.y(), room, line.height()));
            line.draw(&painter, topLeft);
            painter.restore();
            const qreal end = std::min(line.naturalTextWidth(), room);
            painter.drawText(QPointF(topLeft.x() + end, topLeft.y() + line.y() + line.ascent()), ellipsis);
        } else {
            line.draw(&painter, topLeft);
        }
    }
    painter.restore();
}

} // namespace vellory::app
