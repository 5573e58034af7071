/*
 * Runs a callback for each index below a count on several threads, which draw their indexes from
 * one shared counter, and returns once all have stopped. Calls overlap and follow no fixed order,
 * so the callback must allow that.
 */
#include "export/writers/internal/Parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

namespace vellory::writers {

void forEachInParallel(std::size_t count, const std::function<void(std::size_t)>& work)
{
    std::atomic<std::size_t> next = 0;
    std::exception_ptr failure;
    std::atomic_flag failed;
    const auto worker = [&] {
        try {
            for (std::size_t i = next++; i < count; i = next++)
                work(i);
        } catch (...) {
            // The flag lets one worker alone store its exception. Moving the counter to the end
            // then keeps the others from starting new indexes, while calls already running finish.
            if (!failed.test_and_set())
                failure = std::current_exception();
            next = count;
        }
    };
    const std::size_t workers
        = std::min<std::size_t>(count, std::max(1u, std::thread::hardware_concurrency()));
    {
        // The calling thread works too, so helpers count from 1. They join when this block ends,
        // before the failure is read.
        std::vector<std::jthread> helpers;
        for (std::size_t i = 1; i < workers; ++i)
            helpers.emplace_back(worker);
        worker();
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace vellory::writers
