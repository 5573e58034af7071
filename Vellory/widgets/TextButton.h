#pragma once

#include <QPushButton>

namespace vellory::app {

// A button of bare text: no frame and no padding, its text drawn in its font and its palette's
// button-text colour ("&&" shows one ampersand), after its icon when it has one, with the style's
// focus frame while it has the keyboard focus. It paints itself, so a page can hold hundreds
// without a style sheet each.
class TextButton : public QPushButton {
    Q_OBJECT

public:
    explicit TextButton(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize textSize() const;
};

} // namespace vellory::app
