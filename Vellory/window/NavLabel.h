#pragma once

#include <QAbstractButton>

namespace vellory::app {

// A tab-like button of the header bar: its title on a soft panel while active, half that panel
// while the pointer is over it, bare otherwise. Connect `clicked` for its action.
class NavLabel : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int height = 26;

    NavLabel(const QString& title, QWidget* parent = nullptr);

    const QString& title() const { return title_; }
    void setTitle(const QString& title);
    bool isActive() const { return active_; }
    void setActive(bool active);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString title_;
    bool active_ = false;
    bool hovering_ = false;
};

} // namespace vellory::app
