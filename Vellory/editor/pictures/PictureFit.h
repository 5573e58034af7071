#pragma once

#include <QRect>
#include <QSize>

namespace vellory::app {

// Where a picture goes in a column: it keeps its proportions, is fitted to the available width but
// never enlarged, and its box is never taller than the limit. A picture still too tall once fitted
// to the width is scaled down further to show whole, centred in its box.
struct PictureFit {
    QSize box; // the room the picture takes in the column, from its leading edge
    QRect picture; // where the picture is drawn inside the box

    bool operator==(const PictureFit&) const = default;
};

// Sizes in the same unit throughout (pixels of the layout, or device pixels). An empty own size or
// no room gives an empty fit.
PictureFit fitPicture(QSize own, int availableWidth, int maxHeight);

} // namespace vellory::app
