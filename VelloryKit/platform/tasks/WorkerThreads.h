#pragma once

#include "platform/tasks/Resumption.h"
#include "platform/tasks/Task.h"

#include <atomic>
#include <exception>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

namespace vellory {

// Runs work that would hold up the main thread (reading and re-encoding pictures) on threads of its
// own, one per piece of work, and hands the result back on the main queue. The work gets copies of
// what it needs and touches nothing shared. A task awaiting it is not cancelled while it waits: it
// sees its cancellation once the result is back. Destroying the owner waits for work under way, so
// no thread outlives what it reports to. Main thread only.
class WorkerThreads {
public:
    WorkerThreads() = default;
    ~WorkerThreads();
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    // `co_await workers.run<T>(work)` inside a Task: the work's value, or its failure rethrown.
    template<class T> class Awaiter;
    template<class T> Awaiter<T> run(std::function<T()> work) { return Awaiter<T>(*this, std::move(work)); }

private:
    struct Worker {
        std::thread thread;
        std::atomic<bool> finished {false};
    };

    // Joins the workers that have finished, then starts one more.
    void start(std::function<void()> body);

    std::list<std::unique_ptr<Worker>> workers_;
};

template<class T> class WorkerThreads::Awaiter {
public:
    Awaiter(WorkerThreads& owner, std::function<T()> work)
        : owner_(owner)
        , work_(std::move(work))
    {
    }
    Awaiter(const Awaiter&) = delete;
    Awaiter& operator=(const Awaiter&) = delete;
    ~Awaiter()
    {
        if (job_)
            job_->resumption->abandon();
    }

    bool await_ready() const noexcept { return false; }
    template<class Promise> void await_suspend(std::coroutine_handle<Promise> waiting)
    {
        job_ = std::make_shared<Job>();
        job_->resumption = std::make_shared<Resumption>(*waiting.promise().context().queue, waiting);
        owner_.start([job = job_, work = std::move(work_)] {
            try {
                job->value.emplace(work());
            } catch (...) {
                job->error = std::current_exception();
            }
            job->resumption->finish(Resumption::Outcome::completed);
        });
    }
    T await_resume()
    {
        if (job_->error)
            std::rethrow_exception(job_->error);
        return std::move(*job_->value);
    }

private:
    // Written by the worker before it posts the resumption, read on the main thread after it.
    struct Job {
        std::shared_ptr<Resumption> resumption;
        std::optional<T> value;
        std::exception_ptr error;
    };

    WorkerThreads& owner_;
    std::function<T()> work_;
    std::shared_ptr<Job> job_;
};

} // namespace vellory
