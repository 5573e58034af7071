/*
 * Runs posted jobs on threads that share one queue under a mutex: post appends a job and wakes one
 * thread, and serve takes the oldest and runs it outside the lock. Setting stopping_ under that
 * lock and waking all threads ends their loops before they are joined.
 */
#include "platform/tasks/WorkerPool.h"

#include "platform/tasks/Parallel.h"

#include <pthread.h>

#include <algorithm>
#include <iostream>

namespace vellory {

WorkerPool::WorkerPool(std::size_t threads, std::string name)
{
    // Thread names are at most 15 bytes.
    name.resize(std::min<std::size_t>(name.size(), 15));
    try {
        for (std::size_t i = 0; i < std::max<std::size_t>(threads, 1); ++i) {
            threads_.emplace_back([this, name] {
                pthread_setname_np(pthread_self(), name.c_str());
                serve();
            });
        }
    } catch (...) {
        {
            // A constructor that throws gets no destructor call, and destroying a joinable
            // std::thread terminates the process, so the threads already started are stopped and
            // joined here.
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (auto& thread : threads_)
            thread.join();
        throw;
    }
}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    for (auto& thread : threads_)
        thread.join();
}

void WorkerPool::post(std::function<void()> job)
{
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

std::size_t WorkerPool::standardSize()
{
    // 2 cores give 1, raised to 2; 6 give 3; 16 give 8, cut to 4.
    return std::clamp<std::size_t>(usableCores() / 2, 2, 4);
}

void WorkerPool::serve()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_)
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // An exception leaving the thread's function would terminate the process.
        try {
            job();
        } catch (const std::exception& error) {
            std::cerr << "vellory: background work failed unexpectedly: " << error.what() << std::endl;
        } catch (...) {
            std::cerr << "vellory: background work failed unexpectedly" << std::endl;
        }
    }
}

} // namespace vellory
