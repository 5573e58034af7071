#pragma once

#include <QAbstractButton>

class QMenu;

namespace vellory::app {

class CapsLabel;

// A menu shown as a small caption: the whole caption is the button, with no menu arrow, at its
// natural size; a click (or Space) pops its menu up under it.
class MenuLabel : public QAbstractButton {
    Q_OBJECT

public:
    explicit MenuLabel(QWidget* parent = nullptr);

    void setCaption(const QString& text);
    QString caption() const;
    QMenu* menu() const { return menu_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CapsLabel* label_;
    QMenu* menu_;
};

} // namespace vellory::app
