#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vellory {

// A fixed number of threads that run jobs in the order they were posted, for work that would hold
// up the main thread. A job gets copies of what it needs, touches nothing shared, and posts its
// outcome back to the main queue itself. Destroying the pool drops the jobs not started yet and
// waits for those under way.
class WorkerPool {
public:
    // Starts the threads, named for tools that list threads; throws std::system_error when the
    // platform refuses them.
    WorkerPool(std::size_t threads, std::string name);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Any thread. A job that throws is ended there; its failure goes no further.
    void post(std::function<void()> job);

    // Half the cores this process may use, at least two (so that one long job does not hold up
    // every other) and at most four.
    static std::size_t standardSize();

private:
    void serve();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace vellory
