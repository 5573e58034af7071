#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>

class QPainter;

namespace vellory::app {

// The pill the application's buttons are drawn as: a rounded rectangle of radius 4 with a 1-pixel
// border inside it, its title in Geist 12 semibold, 12 pixels from each side, at least 26 tall.
// PillButton draws it, and so does the application's style for every push button.
struct PillLook {
    static constexpr int inset = 12;
    static constexpr int height = 26;
    static constexpr qreal radius = 4;

    QColor fill;
    QColor border;
    QColor text;

    // Ink on paper, bordered in the line colour.
    static PillLook ordinary();
    // Panel on ink: the one button that answers Return.
    static PillLook prominent();
    // A choice that throws work away, in orange: filled when it is the one that answers Return.
    static PillLook destructive(bool prominent);

    static QFont titleFont();

    // The fill and border in the rect; a focus ring inside the border when `focused`.
    void drawFrame(QPainter& painter, const QRectF& rect, bool focused = false) const;
};

} // namespace vellory::app
