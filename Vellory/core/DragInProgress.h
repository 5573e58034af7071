#pragma once

#include <Qt>

#include <functional>

class QDrag;

namespace vellory::app {

// A drag started in this application runs in an event loop of its own, under the view that started
// it, and a drop inside the application lands in that loop. So that no notice of the store reaches
// a view in the middle of its own drag, drop targets hand their change of the store to
// `changeAfterDrag`: while a drag runs the change is kept, and once the drag has returned it is
// made on the next turn of the event loop, after the view that dragged is done with it.
class DragInProgress {
public:
    // From now until it goes (the last of them, when drags nest), changes wait.
    DragInProgress();
    ~DragInProgress();
    DragInProgress(const DragInProgress&) = delete;
    DragInProgress& operator=(const DragInProgress&) = delete;

    static bool isRunning();
};

// Runs the drag to its end as a move; the changes its drops handed over are made after it.
Qt::DropAction runDrag(QDrag& drag);
// While a drag of this application runs, keeps the change for after its end; otherwise makes it
// now. True when it was kept, or made and succeeded.
bool changeAfterDrag(std::function<bool()> change);

} // namespace vellory::app
