#pragma once

#include <QWidget>

namespace vellory::app {

// The product's mark in the header bar: "Vellory" in Geist SemiBold, sized so that its letters
// are 18 pixels tall from the top of the "l" to the foot of the "y", in Palette.ink.
class Wordmark : public QWidget {
    Q_OBJECT

public:
    static constexpr int height = 18;

    explicit Wordmark(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vellory::app
