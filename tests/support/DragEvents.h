#pragma once

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>

namespace vellory::testing {

// A drag's events as the platform delivers them to the widget under the pointer; each gives
// whether the widget accepted it.
inline bool dragEnter(
    QWidget& target, const QMimeData& data, QPoint at, Qt::DropAction action = Qt::MoveAction)
{
    QDragEnterEvent event(at, action, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &event);
    return event.isAccepted();
}

inline bool dragMove(
    QWidget& target, const QMimeData& data, QPoint at, Qt::DropAction action = Qt::MoveAction)
{
    QDragMoveEvent event(at, action, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &event);
    return event.isAccepted();
}

inline bool drop(QWidget& target, const QMimeData& data, QPoint at, Qt::DropAction action = Qt::MoveAction)
{
    QDropEvent event(QPointF(at), action, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &event);
    return event.isAccepted();
}

inline void dragLeave(QWidget& target)
{
    QDragLeaveEvent event;
    QApplication::sendEvent(&target, &event);
}

// Enter, move and drop at the point; whether the drop was accepted.
inline bool dragAndDrop(
    QWidget& target, const QMimeData& data, QPoint at, Qt::DropAction action = Qt::MoveAction)
{
    dragEnter(target, data, at, action);
    dragMove(target, data, at, action);
    return drop(target, data, at, action);
}

} // namespace vellory::testing
