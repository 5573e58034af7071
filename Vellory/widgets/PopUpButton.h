#pragma once

#include <QToolButton>

namespace vellory::app {

// A borderless button that opens its menu at a click and shows what is chosen: its text, then a
// small up-and-down chevron beside it in the text's colour, where the style would draw a tiny
// arrow under the last letter.
class PopUpButton : public QToolButton {
    Q_OBJECT

public:
    explicit PopUpButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The chevron's square: as tall as the font is big.
    int chevronSize() const;
};

} // namespace vellory::app
