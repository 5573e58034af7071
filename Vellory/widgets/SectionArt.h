#pragma once

#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

class QPainter;

namespace vellory::app {

// The generated picture of a section card: hairline circles on a tint, in one of three
// arrangements chosen by a seed (so a section keeps its picture), as many as its count, capped.
class SectionArt : public QWidget {
    Q_OBJECT

public:
    enum class Style { rings = 0, diagonal = 1, orbit = 2 };

    struct Circle {
        QPointF center;
        qreal radius;

        friend bool operator==(const Circle&, const Circle&) = default;
    };

    SectionArt(const QString& seed, int count, const QColor& tint, QWidget* parent = nullptr);

    // h = 7, then h × 31 + each Unicode scalar of the seed, modulo 2^32.
    static std::uint32_t seedHash(const QString& seed);
    // The hash modulo 3 (the empty seed's 7 draws the diagonal).
    static Style style(const QString& seed);
    // The circles of a style for a count (1 to 12 of them; the orbit at most 9) on a canvas.
    static std::vector<Circle> circles(Style style, int count, const QSizeF& canvas);
    static void draw(
        QPainter& painter, const QRectF& rect, const QString& seed, int count, const QColor& tint);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString seed_;
    int count_;
    QColor tint_;
};

} // namespace vellory::app
