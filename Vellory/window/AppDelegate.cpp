/*
 * Passes each URL straight to the handler when there is one and queues it otherwise.
 */
#include "window/AppDelegate.h"

namespace vellory::app {

void AppDelegate::openURLs(const QStringList& urls)
{
    for (const auto& url : urls) {
        if (openURLHandler_)
            openURLHandler_(url);
        else
            pendingURLs_.append(url);
    }
}

void AppDelegate::setOpenURLHandler(Handler handler)
{
    openURLHandler_ = std::move(handler);
    if (!openURLHandler_)
        return;
    // Emptied before the replay, so nothing the handler triggers can replay these URLs again.
    const auto waiting = std::exchange(pendingURLs_, {});
    for (const auto& url : waiting)
        openURLHandler_(url);
}

} // namespace vellory::app
