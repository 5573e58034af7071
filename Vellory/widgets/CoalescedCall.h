#pragma once

#include <QObject>

#include <functional>

namespace vellory::app {

// A call made once on the next turn of the event loop, however often it is asked for before then:
// for views that follow notices which may come many at a time. Dropped with its context object.
class CoalescedCall {
public:
    CoalescedCall(QObject& context, std::function<void()> call);

    void schedule();
    // The pending call is no longer wanted (the caller did the work itself).
    void cancel() { scheduled_ = false; }
    bool isScheduled() const { return scheduled_; }

private:
    QObject& context_;
    std::function<void()> call_;
    bool scheduled_ = false;
};

} // namespace vellory::app
