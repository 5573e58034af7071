/*
 * Draws a picture that depends only on its seed, count, tint and size, so repainting gives the
 * same one. The seed is hashed to pick a style, circles computes the shapes for a canvas starting
 * at 0,0, and draw moves them to the target rectangle and clips them there. The widget itself only
 * keeps the inputs and passes them on.
 */
#include "widgets/SectionArt.h"

#include "widgets/Palette.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vellory::app {

SectionArt::SectionArt(const QString& seed, int count, const QColor& tint, QWidget* parent)
    : QWidget(parent)
    , seed_(seed)
    , count_(count)
    , tint_(tint)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

std::uint32_t SectionArt::seedHash(const QString& seed)
{
    std::uint32_t hash = 7;
    // Goes by code points, so a character stored as a surrogate pair counts once. The unsigned
    // hash wraps on overflow.
    for (char32_t scalar : seed.toUcs4())
        hash = hash * 31u + static_cast<std::uint32_t>(scalar);
    return hash;
}

SectionArt::Style SectionArt::style(const QString& seed)
{
    // The remainder is cast straight to Style, so renumbering the styles would change existing
    // pictures.
    return static_cast<Style>(seedHash(seed) % 3);
}

std::vector<SectionArt::Circle> SectionArt::circles(Style style, int count, const QSizeF& canvas)
{
    const qreal width = canvas.width();
    const qreal height = canvas.height();
    const qreal shortest = std::min(width, height);
    const QPointF center(width / 2, height / 2);
    // A count of zero or less still draws one circle.
    const int n = std::clamp(count, 1, 12);
    std::vector<Circle> shapes;
    switch (style) {
    case Style::rings: {
        // On a shortest side of 100, three rings get radii of about 20.7, 41.3 and 62; the last
        // passes the edge at 50 and is cut by the clip in draw.
        const qreal outer = 0.62 * shortest;
        for (int i = 1; i <= n; ++i)
            shapes.push_back({center, i * outer / n});
        break;
    }
    case Style::diagonal: {
        const qreal radius = 0.3 * shortest;
        for (int i = 0; i < n; ++i) {
            // A single circle goes to the middle, which also avoids dividing by n - 1 = 0.
            const qreal t = count < 2 ? 0.5 : qreal(i) / (n - 1);
            shapes.push_back({QPointF((0.32 + 0.36 * t) * width, (0.22 + 0.56 * t) * height), radius});
        }
        break;
    }
    case Style::orbit: {
        const qreal radius = 0.15 * shortest;
        shapes.push_back({center, radius});
        // One of the circles is the centre, so a count of 1 leaves none around it and the loop is
        // skipped.
        const int around = std::min(n, 9) - 1;
        for (int i = 0; i < around; ++i) {
            // Starts at the top and runs clockwise, as y grows downwards.
            const qreal angle = (qreal(i) / around * 360 - 90) * std::numbers::pi / 180;
            shapes.push_back({center + QPointF(std::cos(angle), std::sin(angle)) * 2 * radius, radius});
        }
        break;
    }
    }
    return shapes;
}

void SectionArt::draw(
    QPainter& painter, const QRectF& rect, const QString& seed, int count, const QColor& tint)
{
    painter.save();
    painter.setClipRect(rect);
    painter.fillRect(rect, tint);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor stroke = Palette::ink();
    stroke.setAlphaF(0.35f);
    painter.setPen(QPen(stroke, 1));
    painter.setBrush(Qt::NoBrush);
    for (const auto& circle : circles(style(seed), count, rect.size()))
        painter.drawEllipse(circle.center + rect.topLeft(), circle.radius, circle.radius);
    painter.restore();
}

void SectionArt::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    draw(painter, rect(), seed_, count_, tint_);
}

} // namespace vellory::app
