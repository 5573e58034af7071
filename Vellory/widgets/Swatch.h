#pragma once

#include <QColor>
#include <QWidget>

namespace vellory::app {

// A square of colour with softly rounded corners (a fifth of its side).
class Swatch : public QWidget {
    Q_OBJECT

public:
    Swatch(const QColor& color, int size, QWidget* parent = nullptr);

    const QColor& color() const { return color_; }
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
};

} // namespace vellory::app
