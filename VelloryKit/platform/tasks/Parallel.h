#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vellory {

// The cores this process may run on (its CPU affinity, as taskset sets it), at least one.
unsigned usableCores();

// The threads worth giving to work split into parts: one per core of the machine, at least one and,
// when a limit is given, at most that many.
unsigned usefulThreads(unsigned limit = 0);

// Calls work(0) … work(count − 1), spread over the calling thread and helper threads (`threads` in
// all, the caller's included; 0: one per core), and returns when all are done. The first exception
// thrown is rethrown here; no part is started after it.
void forEachInParallel(std::size_t count, const std::function<void(std::size_t)>& work, unsigned threads = 0);

// Threads started beside the caller's for work that runs while it goes on, such as parts of a book
// drawn while later ones are still being set. At most `atOnce` of the bodies run at the same time
// (0: no limit); the others wait for a turn. Every thread is joined by join() or, at the latest,
// when the group is destroyed, so what the bodies use must outlive the group. A body catches its
// own exceptions.
class HelperThreads {
public:
    explicit HelperThreads(unsigned atOnce = 0);
    ~HelperThreads();
    HelperThreads(const HelperThreads&) = delete;
    HelperThreads& operator=(const HelperThreads&) = delete;

    void start(std::function<void()> body);
    // Waits for every body started so far.
    void join();
    std::size_t size() const { return threads_.size(); }

private:
    void takeTurn();
    void endTurn();

    const unsigned atOnce_;
    unsigned running_ = 0;
    std::mutex mutex_;
    std::condition_variable turnFree_;
    // Last, so the threads are joined before what they wait on goes.
    std::vector<std::jthread> threads_;
};

} // namespace vellory
