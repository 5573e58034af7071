#pragma once

#include "window/PaneLayout.h"

#include <QPointF>
#include <QWidget>

#include <functional>
#include <optional>

namespace vellory::app {

// The strip between two panes that the author drags to change a pane's width. It is invisible; its
// grip reaches 2 pixels over each neighbour and lies above both. A drag starts from the width the
// pane is shown at (which a narrow window may have squeezed below the preference), so the first
// move replaces the larger stored preference with what the author sees.
//
// For accessibility it is one adjustable element: its value is the shown width in whole points,
// and increment and decrement set the preference 20 points either side of the shown width.
class ColumnDivider : public QWidget {
    Q_OBJECT

public:
    static constexpr int stripWidth = 8;
    static constexpr int gripWidth = 12;
    static constexpr double step = 20;

    using Write = std::function<void(double width)>;

    // `direction` is +1 when dragging to the right widens the pane (a pane on the left), -1 when
    // dragging to the left does. `write` stores a new preference, always within `range`.
    ColumnDivider(
        const QString& label, Write write, PaneRange range, double direction, QWidget* parent = nullptr);

    const QString& label() const { return label_; }
    void setLabel(const QString& label);
    double shown() const { return shown_; }
    void setShown(double width) { shown_ = width; }
    PaneRange range() const { return range_; }

    // "<shown, truncated> points".
    QString valueText() const;
    void setPreference(double width);
    void increment() { setPreference(shown_ + step); }
    void decrement() { setPreference(shown_ - step); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString label_;
    Write write_;
    PaneRange range_;
    double direction_;
    double shown_ = 0;
    // Where the button went down, in global coordinates; none between drags.
    std::optional<QPointF> pressedAt_;
    // The pane width when the drag began to move.
    std::optional<double> start_;
};

} // namespace vellory::app
