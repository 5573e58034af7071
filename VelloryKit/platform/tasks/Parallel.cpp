#include "platform/tasks/Parallel.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>

namespace vellory {

unsigned usableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    const int allowed = ::sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
    const unsigned cores = allowed > 0 ? static_cast<unsigned>(allowed) : std::thread::hardware_concurrency();
    return std::max(1u, cores);
}

unsigned usefulThreads(unsigned limit)
{
    const unsigned cores = usableCores();
    return limit == 0 ? cores : std::min(cores, limit);
}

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
            next = count;
        }
    };
    const std::size_t workers = std::min<std::size_t>(count, usefulThreads(threads));
    {
        std::vector<std::jthread> helpers;
        for (std::size_t i = 1; i < workers; ++i)
            helpers.emplace_back(worker);
        worker();
    }
    if (failure)
        std::rethrow_exception(failure);
}

HelperThreads::HelperThreads(unsigned atOnce)
    : atOnce_(atOnce)
{
}

HelperThreads::~HelperThreads()
{
    join();
}

void HelperThreads::start(std::function<void()> body)
{
    threads_.emplace_back([this, body = std::move(body)] {
        takeTurn();
        body();
        endTurn();
    });
}

void HelperThreads::join()
{
    for (std::jthread& thread : threads_)
        if (thread.joinable())
            thread.join();
}

void HelperThreads::takeTurn()
{
    if (atOnce_ == 0)
        return;
    std::unique_lock lock(mutex_);
    turnFree_.wait(lock, [&] { return running_ < atOnce_; });
    ++running_;
}

void HelperThreads::endTurn()
{
    if (atOnce_ == 0)
        return;
    {
        const std::lock_guard lock(mutex_);
        --running_;
    }
    turnFree_.notify_one();
}

} // namespace vellory
