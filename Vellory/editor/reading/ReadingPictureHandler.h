#pragma once

#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QTextObjectInterface>

namespace vellory::app {

class ReadingPictures;

// Draws the pictures of the reading text across the full width of its column, scaled with their
// proportions kept, sitting on the baseline. A picture whose pixels are not decoded yet takes its
// final size (from its header) and shows the panel colour until they arrive.
class ReadingPictureHandler : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    explicit ReadingPictureHandler(ReadingPictures* pictures, QObject* parent = nullptr);

    // A picture of the size across a column of the width: the whole width (at least 1), and the
    // height that keeps the proportions, rounded to whole points with halves away from zero. Empty
    // for a picture without width.
    static QSizeF fullWidthSize(const QSizeF& picture, qreal width);

    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
        const QTextFormat& format) override;

private:
    QPointer<ReadingPictures> pictures_;
};

} // namespace vellory::app
