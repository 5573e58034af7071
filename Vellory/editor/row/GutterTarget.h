#pragma once

#include <QPixmap>
#include <QWidget>

namespace vellory::app {

// One target of a block's gutter: a 22 × 24 frame around a small glyph that darkens slightly
// under the pointer, and takes the pointer over its whole frame. A target with a cursor shows it
// while the pointer is over it; the cursor belongs to the target, so a target that goes takes it
// along.
class GutterTarget : public QWidget {
    Q_OBJECT

public:
    static constexpr int targetWidth = 22;
    static constexpr int targetHeight = 24;

    explicit GutterTarget(QWidget* parent = nullptr);

    void setGlyph(const QPixmap& glyph);
    const QPixmap& glyph() const { return glyph_; }
    bool isHovering() const { return hovering_; }
    // Hovering again as the pointer is now: a popup or a drag took the pointer without a leave.
    void followPointer();

    QSize sizeHint() const override { return {targetWidth, targetHeight}; }

Q_SIGNALS:
    void pressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void setHovering(bool hovering);

    QPixmap glyph_;
    bool hovering_ = false;
};

// The grip's dots: two columns of three filled circles of the diameter, `gap` apart both ways, in
// the colour; 7.5 × 12.5 with the gutter's 2.5 and 2.5.
QPixmap gripGlyph(qreal dot, qreal gap, const QColor& color, qreal devicePixelRatio);

} // namespace vellory::app
