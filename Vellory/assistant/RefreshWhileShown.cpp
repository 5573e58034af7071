/*
 * Watches the view through an event filter and keeps the handle of the refresh begun on Show, so
 * that Hide or destruction can cancel it. As the view's child, it is deleted along with the view.
 */
#include "assistant/RefreshWhileShown.h"

#include "assistant/AssistantService.h"

#include <QEvent>
#include <QWidget>

namespace vellory::app {

RefreshWhileShown::RefreshWhileShown(AssistantService& service, QWidget& view)
    : QObject(&view)
    , service_(service)
{
    view.installEventFilter(this);
}

RefreshWhileShown::~RefreshWhileShown()
{
    refresh_.cancel();
}

bool RefreshWhileShown::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        refresh_ = service_.refresh();
    } else if (event->type() == QEvent::Hide) {
        refresh_.cancel();
        refresh_ = {};
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vellory::app
