#pragma once

#include <QToolButton>

namespace vellory::app {

// A text that opens its menu at a click ("+ Relationship", "Kind: Character"): no frame and no
// menu arrow, the text in the button's text colour starting at its left edge, so that it lines up
// with the text of what it sits under.
class MenuTextButton : public QToolButton {
    Q_OBJECT

public:
    explicit MenuTextButton(QWidget* parent = nullptr);

    // Room above and below the text.
    void setRoom(int top, int bottom = 0);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vellory::app
