#pragma once

#include <QObject>
#include <QPointer>

class QMenu;
class QMenuBar;
class QWidget;

namespace vellory::app {

// Gives the keyboard back to the field that had it when a menu opened from the menu bar is closed
// with Escape. Qt leaves the menu bar holding the keyboard then, as after a press of Alt, so that
// the next keys would walk the menu bar instead of going on with what the author was typing.
// Menus added to the bar later are followed too.
class MenuBarFocus : public QObject {
public:
    explicit MenuBarFocus(QMenuBar& bar);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow(QMenu* menu);
    void giveBack();

    QMenuBar& bar_;
    // The field that had the keyboard when the menu opened.
    QPointer<QWidget> typing_;
};

} // namespace vellory::app
