#pragma once

#include <QAbstractButton>

namespace vellory::app {

// An on/off switch: a rounded track, ink while on, with its knob at the on or off end. Checkable;
// its accessible name is its label's text.
class Toggle : public QAbstractButton {
    Q_OBJECT

public:
    explicit Toggle(const QString& accessibleName = {}, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {34, 20}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vellory::app
