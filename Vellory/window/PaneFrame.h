#pragma once

#include <QColor>
#include <QWidget>

namespace vellory::app {

// One pane of the main window: its content on a fill, clipped to a rounded rectangle of radius 8.
// The corners outside the rectangle are painted over in the backdrop, so that content with a
// background of its own is clipped as well.
class PaneFrame : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal radius = 8;

    PaneFrame(QWidget* content, const QColor& fill, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    void setContent(QWidget* content);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* content_;
    QWidget* corners_;
    QColor fill_;
};

} // namespace vellory::app
