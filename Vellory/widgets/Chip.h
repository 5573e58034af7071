#pragma once

#include <QRectF>
#include <QString>
#include <QWidget>

class QLabel;
class QPainter;

namespace vellory::app {

// The capsule of a small tag: filled with Palette.paper and edged with a solid hairline, or, when
// dashed, with no fill (what lies behind shows through) and a hairline dashed 3 on, 2 off.
void drawChip(QPainter& painter, const QRectF& rect, bool dashed);

// Any content in the chip look, padded 9 left and right and 3 above and below.
class Chip : public QWidget {
    Q_OBJECT

public:
    static constexpr int horizontalPadding = 9;
    static constexpr int verticalPadding = 3;

    Chip(QWidget* content, bool dashed, QWidget* parent = nullptr);
    // A chip of plain text in sansFont 12.
    static Chip* withText(const QString& text, bool dashed, QWidget* parent = nullptr);

    bool isDashed() const { return dashed_; }
    QWidget* content() const { return content_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* content_;
    bool dashed_;
};

} // namespace vellory::app
