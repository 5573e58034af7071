#pragma once

#include <QAbstractButton>
#include <QFont>
#include <QSize>
#include <QString>
#include <QWidget>

namespace vellory::app {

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
