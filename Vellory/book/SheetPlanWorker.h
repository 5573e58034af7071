#pragma once

#include "export/ExportProgress.h"
#include "export/sheets/PagePlan.h"

#include <QObject>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <variant>

namespace vellory::app {

// Makes page plans on one thread of its own, one at a time, for a view that only wants the newest:
// a request replaces the one waiting and stops the one running, whose result would be stale. The
// result of the newest request is delivered on the thread the worker lives on, and never after the
// worker is gone, so a job holds values only and nothing of the view.
class SheetPlanWorker : public QObject {
    Q_OBJECT

public:
    // A plan made from values it owns; it stops (ExportError::cancelled) when the progress says so.
    using Job = std::function<PagePlan(const ExportProgress& progress)>;
    // The plan, or the message of its failure.
    using Result = std::variant<PagePlan, std::string>;

    explicit SheetPlanWorker(QObject* parent = nullptr);
    // Stops the running job and waits for it.
    ~SheetPlanWorker() override;

    // Queues the job in place of any waiting one and stops the running one.
    void request(Job job);
    // Forgets the waiting job and stops the running one: nothing is delivered for them.
    void clear();

    // A job is waiting or running.
    bool busy() const;

Q_SIGNALS:
    // The result of the newest request, unless a later request or clear() came first.
    void planned(const SheetPlanWorker::Result& result);

private:
    void loop(const std::stop_token& quit);
    void deliver(std::uint64_t generation, Result result);

    mutable std::mutex mutex_;
    std::condition_variable_any wake_;
    std::optional<Job> waiting_;
    std::uint64_t generation_ = 0; // of the newest request
    std::stop_source running_; // stops the job that runs
    bool runningJob_ = false;
    std::jthread thread_; // last: joined before the rest goes
};

} // namespace vellory::app
