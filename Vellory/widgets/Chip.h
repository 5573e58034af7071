#pragma once

#include <QAbstractButton>
#include <QFont>
#include <QRectF>
#include <QSize>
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

// A chip that is a button as a whole: its whole capsule takes the click. The text is drawn as it
// stands (no mnemonic, no markup).
class ChipButton : public QAbstractButton {
    Q_OBJECT

public:
    ChipButton(const QString& text, bool dashed, QWidget* parent = nullptr);

    bool isDashed() const { return dashed_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool dashed_;
    // The size for the text and font last measured: layouts ask again and again.
    mutable QString measuredText_;
    mutable QFont measuredFont_;
    mutable QSize measured_;
};

} // namespace vellory::app
