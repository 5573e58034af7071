#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

#include <functional>

namespace vellory::testing {

// The box around the pixels of the rectangle of the image that stand out (each test says what
// stands out from what), and the darkest of them.
struct Mark {
    QRect box;
    QColor darkest = Qt::white;
};

inline Mark markIn(const QImage& image, const QRect& area, const std::function<bool(QPoint)>& standsOut)
{
    Mark mark;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!standsOut({x, y}))
                continue;
            mark.box |= QRect(x, y, 1, 1);
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.lightness() < mark.darkest.lightness())
                mark.darkest = pixel;
        }
    }
    return mark;
}

} // namespace vellory::testing
