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

// The upright hairline: 1 pixel wide, as tall as offered.
class VRule : public QWidget {
    Q_OBJECT

public:
    explicit VRule(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vellory::app
