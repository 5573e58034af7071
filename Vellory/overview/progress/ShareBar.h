#pragma once

#include <QWidget>

class QLabel;

namespace vellory::app {

// The bar of the share of the word target written: a track with an ink capsule from the leading
// edge (a 6-pixel dot at 0 %), and the whole percent after it.
class ShareBar : public QWidget {
    Q_OBJECT

public:
    explicit ShareBar(QWidget* parent = nullptr);

    // The share drawn, and the whole percent written (rounded down).
    void setShare(double share, std::int64_t percent);
    QLabel* percentLabel() const { return label_; }
    QRectF trackRect() const;
    QRectF fillRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double share_ = 0;
    QLabel* label_;
};

} // namespace vellory::app
