#pragma once

#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace vellory::app {

// A sheet's three parts, one under the other: its title, which stays at the top; its body; and
// its foot (notes and buttons), which stays at the bottom. The sheet is as tall as its parts
// while the screen has room for them (ScreenFit::room); on a smaller screen the body scrolls
// between the other two, so the buttons are always in view.
class SheetFrame : public QWidget {
    Q_OBJECT

public:
    // The body's least height, so a few of its rows show however small the screen is.
    static constexpr int minimumBodyHeight = 120;

    SheetFrame(QWidget* title, QWidget* body, QWidget* foot, QWidget* parent = nullptr);

    QScrollArea* bodyArea() const { return area_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    QWidget* title_;
    QScrollArea* area_;
    QWidget* foot_;
};

// A column of rows without spacing or margins, laid out on the widget: how a sheet stacks the rows
// of its title and its foot.
QVBoxLayout* sheetColumn(QWidget* widget);

} // namespace vellory::app
