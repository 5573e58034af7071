/*
 * Spreads numbered items over threads that each draw the next index from one shared atomic
 * counter, so a thread with quick items takes more of them. The calling thread draws too, beside
 * its helpers.
 */
#include "platform/tasks/Parallel.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

namespace vellory {

unsigned usableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    const int allowed = ::sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
    const unsigned cores = allowed > 0 ? static_cast<unsigned>(allowed) : std::thread::hardware_concurrency();
    return std::max(1u, cores);
}

namespace {

// One thread per usable core, at least one and, when a limit is given, at most that many.
unsigned usefulThreads(unsigned limit)
{
    const unsigned cores = usableCores();
    return limit == 0 ? cores : std::min(cores, limit);
}

} // namespace

void forEachInParallel(std::size_t count, const std::function<void(std::size_t)>& work, unsigned threads)
{
    std::atomic<std::size_t> next = 0;
    std::exception_ptr failure;
    std::atomic_flag failed;
    const auto worker = [&] {
        try {
            for (std::size_t i = next++; i < count; i = next++)
                work(i);
        } catch (...) {
            if (!failed.test_and_set())
                failure = std::current_exception();
            // Moves the counter to the end, so each worker's next draw fails the bound check;
            // items already under way still finish.
            next = count;
        }
    };
    const std::size_t workers = std::min<std::size_t>(count, usefulThreads(threads));
    {
        // Leaving this scope joins the helpers, so failure is read only after its last possible
        // writer has ended.
        std::vector<std::jthread> helpers;
        // Starts at 1 because the caller is a worker too: 3 items on 8 cores start 2 helpers.
        for (std::size_t i = 1; i < workers; ++i)
            helpers.emplace_back(worker);
        worker();
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace vellory
