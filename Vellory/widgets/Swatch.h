#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

namespace vellory::app {

// A square of colour with softly rounded corners (a fifth of its side).
class Swatch : public QWidget {
    Q_OBJECT

public:
    Swatch(const QColor& color, int size, QWidget* parent = nullptr);

    // The square in the rect, for views that draw their own status marks.
    static void draw(QPainter& painter, const QRectF& rect, const QColor& color);

    const QColor& color() const { return color_; }
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
};

} // namespace vellory::app
