#pragma once

#include <QWidget>

class QAction;
class QMenu;
class QToolButton;

namespace vellory::app {

// The "…" menu at the trailing end of a row of an ordered list (attributes, plot beats): "Move
// Up", "Move Down", a divider and the removal item. The row says which moves are possible and
// what the removal item is called (shown as it stands); the menu knows nothing of the list.
// A move that is not possible stays in the menu, greyed; the removal is always possible and asks
// for nothing.
class RowMenu : public QWidget {
    Q_OBJECT

public:
    explicit RowMenu(const QString& removeLabel, QWidget* parent = nullptr);

    // In place, as the row's index or the list's length changes.
    void setMoves(bool canMoveUp, bool canMoveDown);
    // As tall as a row of one line, the button centred on it: on a row of more lines it stays
    // beside the first, where the row's key or number is.
    void setLineHeight(int height);

    QToolButton* button() const { return button_; }
    QMenu* menu() const { return menu_; }
    QAction* moveUpAction() const { return moveUp_; }
    QAction* moveDownAction() const { return moveDown_; }
    QAction* removeAction() const { return remove_; }

Q_SIGNALS:
    // By -1 (up) or +1 (down).
    void moveRequested(int places);
    void removeRequested();

private:
    QToolButton* button_;
    QMenu* menu_;
    QAction* moveUp_;
    QAction* moveDown_;
    QAction* remove_;
};

} // namespace vellory::app
