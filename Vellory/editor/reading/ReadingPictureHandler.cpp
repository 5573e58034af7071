/*
 * Lets the text layout treat a picture as an inline object: intrinsicSize() reserves its room and
 * drawObject() fills it. Both take the file from the format and ask the same picture source, which
 * may be gone by then.
 */
#include "editor/reading/ReadingPictureHandler.h"

#include "editor/reading/ReadingPictures.h"
#include "editor/reading/ReadingText.h"
#include "widgets/Palette.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTextDocument>
#include <QTextFrame>

#include <algorithm>
#include <cmath>

namespace vellory::app {

ReadingPictureHandler::ReadingPictureHandler(ReadingPictures* pictures, QObject* parent)
    : QObject(parent)
    , pictures_(pictures)
{
}

QSizeF ReadingPictureHandler::fullWidthSize(const QSizeF& picture, qreal width)
{
    // Written as a negation so that a NaN width is refused as well as zero, before the division.
    if (!(picture.width() > 0))
        return {};
    const qreal columnWidth = std::max<qreal>(1, width);
    // A picture of 1600 by 900 in a column of 700 gets 393.75, rounded to 394.
    return {columnWidth, std::round(picture.height() * columnWidth / picture.width())};
}

QSizeF ReadingPictureHandler::intrinsicSize(QTextDocument* document, int, const QTextFormat& format)
{
    qreal width = document->textWidth();
    // A document whose text width is not set reports -1.
    if (width <= 0)
        width = ReadingText::defaultColumnWidth;
    const auto frame = document->rootFrame()->frameFormat();
    width -= frame.leftMargin() + frame.rightMargin();
    if (!pictures_)
        return {};
    const auto size = pictures_->size(format.property(ReadingText::pictureFileProperty).toString());
    // Until its size is known the picture takes no room; its paragraph is laid out again then.
    if (size.state != ReadingPictures::State::known)
        return {};
    return fullWidthSize(QSizeF(size.size), width);
}

void ReadingPictureHandler::drawObject(
    QPainter* painter, const QRectF& rect, QTextDocument*, int, const QTextFormat& format)
{
    const auto file = format.property(ReadingText::pictureFileProperty).toString();
    // The rectangle is in logical units: at ratio 2, 700 by 394 asks for 1400 by 788 pixels.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QImage image = pictures_ ? pictures_->picture(file, (rect.size() * ratio).toSize()) : QImage();
    if (image.isNull()) {
        painter->fillRect(rect, Palette::panel());
        return;
    }
    // The painter goes on to draw the rest of the text, so its hints are put back afterwards.
    const QPainter::RenderHints hints = painter->renderHints();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(rect, image);
    painter->setRenderHints(hints);
}

} // namespace vellory::app
