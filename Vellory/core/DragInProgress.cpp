/*
 * Holds back store changes made by drops until the outermost drag has ended. A depth counter and a
 * list of changes are shared by all drags.
 */
#include "core/DragInProgress.h"

#include <QCoreApplication>
#include <QDrag>

#include <utility>
#include <vector>

namespace vellory::app {

namespace {

// The drags running now, and the changes their drops left for their end.
struct RunningDrags {
    int depth = 0;
    std::vector<std::function<bool()>> changes;
};

RunningDrags& runningDrags()
{
    static RunningDrags drags;
    return drags;
}

} // namespace

DragInProgress::DragInProgress()
{
    ++runningDrags().depth;
}

DragInProgress::~DragInProgress()
{
    auto& running = runningDrags();
    // When two drags nest, the inner one's end leaves depth at 1 and the changes stay.
    if (--running.depth > 0)
        return;
    // The list is emptied first, then each change is queued separately, in the order of the drops.
    for (auto& change : std::exchange(running.changes, {}))
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [change = std::move(change)] { change(); }, Qt::QueuedConnection);
}

bool DragInProgress::isRunning()
{
    return runningDrags().depth > 0;
}

Qt::DropAction runDrag(QDrag& drag)
{
    const DragInProgress running;
    return drag.exec(Qt::MoveAction);
}

bool changeAfterDrag(std::function<bool()> change)
{
    if (!DragInProgress::isRunning())
        return change();
    runningDrags().changes.push_back(std::move(change));
    return true;
}

} // namespace vellory::app
