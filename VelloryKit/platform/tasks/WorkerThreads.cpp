/*
 * Gives each piece of work its own thread, joins finished ones when the next starts, and joins the
 * rest on destruction.
 */
#include "platform/tasks/WorkerThreads.h"

namespace vellory {

WorkerThreads::~WorkerThreads()
{
    for (auto& worker : workers_)
        worker->thread.join();
}

void WorkerThreads::start(std::function<void()> body)
{
    std::erase_if(workers_, [](const std::unique_ptr<Worker>& worker) {
        if (!worker->finished)
            return false;
        worker->thread.join();
        return true;
    });
    auto& worker = workers_.emplace_back(std::make_unique<Worker>());
    worker->thread = std::thread([body = std::move(body), finished = &worker->finished] {
        body();
        // Set last, so the join in start waits only for the thread's exit.
        finished->store(true);
    });
}

} // namespace vellory
