#pragma once

#include <QWidget>

namespace vellory::app {

// The upright hairline: 1 pixel wide, as tall as offered.
class VRule : public QWidget {
    Q_OBJECT

public:
    explicit VRule(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vellory::app
