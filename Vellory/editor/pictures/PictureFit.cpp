/*
 * Scales a picture by width, then by height if it is still too tall.
 */
#include "editor/pictures/PictureFit.h"

#include <algorithm>
#include <cmath>

namespace vellory::app {

namespace {

int scaled(int length, double factor)
{
    // At least 1, so a 5000x2 picture fitted to a width of 100 keeps a visible line.
    return std::max(1, static_cast<int>(std::lround(length * factor)));
}

} // namespace

PictureFit fitPicture(QSize own, int availableWidth, int maxHeight)
{
    if (own.width() < 1 || own.height() < 1 || availableWidth < 1 || maxHeight < 1)
        return {};
    const double toWidth = std::min(1.0, double(availableWidth) / own.width());
    const QSize fitted(scaled(own.width(), toWidth), scaled(own.height(), toWidth));
    const QSize box(fitted.width(), std::min(fitted.height(), maxHeight));
    if (fitted.height() <= maxHeight)
        return {box, QRect(QPoint(0, 0), fitted)};
    // 4000x3000 in 800x400 is 800x600 by width, too tall; by height it is 533x400, drawn at x =
    // 133 in an 800x400 box.
    const double toHeight = double(maxHeight) / own.height();
    const QSize whole(std::min(box.width(), scaled(own.width(), toHeight)), maxHeight);
    return {box, QRect(QPoint((box.width() - whole.width()) / 2, 0), whole)};
}

} // namespace vellory::app
