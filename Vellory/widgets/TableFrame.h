#pragma once

#include <QWidget>

namespace vellory::app {

// The frame of a list of rows inside a page's box (attributes, plot beats): Palette.panel in a
// rounded rectangle of radius 12 with a hairline border inside it.
class TableFrame : public QWidget {
    Q_OBJECT

public:
    explicit TableFrame(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vellory::app
