#pragma once

#include <QWidget>

namespace vellory::app {

// The row of a scene break: "* * *" centred in the width it is given. It takes no focus.
class SceneBreak : public QWidget {
    Q_OBJECT

public:
    static constexpr int padding = 6;

    explicit SceneBreak(QWidget* parent = nullptr);

    // The ornament's line and its padding.
    static int preferredHeight();

    QSize sizeHint() const override;
    int heightForWidth(int) const override { return preferredHeight(); }
    bool hasHeightForWidth() const override { return true; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vellory::app
