#pragma once

#include <QWidget>

namespace vellory::app {

// A hairline in Palette.line: 1 pixel high, as wide as offered.
class Rule : public QWidget {
    Q_OBJECT

public:
    explicit Rule(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vellory::app
