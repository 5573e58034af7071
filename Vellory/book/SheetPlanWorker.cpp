/*
 * Runs jobs one after another on a background thread and hands the newest result to the thread the
 * worker lives on. A request or a clear raises a generation number and stops the running job. The
 * loop notes the number with the job it takes, and a result passes only while that number is still
 * current. The mutex guards the waiting job, the number, the stop source and the running flag.
 */
#include "book/SheetPlanWorker.h"

#include "export/ExportError.h"

#include <exception>

namespace vellory::app {

SheetPlanWorker::SheetPlanWorker(QObject* parent)
    : QObject(parent)
    , thread_([this](const std::stop_token& quit) { loop(quit); })
{
}

SheetPlanWorker::~SheetPlanWorker()
{
    {
        // The inner scope frees the mutex before the join; the loop needs it to finish, so holding
        // it would block both threads.
        const std::scoped_lock lock(mutex_);
        waiting_.reset();
        running_.request_stop();
    }
    thread_.request_stop();
    thread_.join();
}

void SheetPlanWorker::request(Job job)
{
    const std::scoped_lock lock(mutex_);
    ++generation_;
    waiting_ = std::move(job);
    running_.request_stop();
    wake_.notify_one();
}

void SheetPlanWorker::clear()
{
    const std::scoped_lock lock(mutex_);
    ++generation_;
    waiting_.reset();
    running_.request_stop();
}

bool SheetPlanWorker::busy() const
{
    const std::scoped_lock lock(mutex_);
    return waiting_.has_value() || runningJob_;
}

void SheetPlanWorker::loop(const std::stop_token& quit)
{
    std::unique_lock lock(mutex_);
    while (true) {
        // False comes back only when quitting is asked for with nothing waiting, which is why the
        // destructor drops the waiting job first.
        if (!wake_.wait(lock, quit, [this] { return waiting_.has_value(); }))
            return;
        Job job = std::move(*waiting_);
        waiting_.reset();
        const std::uint64_t generation = generation_;
        // A stop once requested cannot be taken back, so each job gets a fresh source.
        running_ = std::stop_source();
        const ExportProgress progress({}, running_.get_token());
        runningJob_ = true;
        lock.unlock();

        std::optional<Result> result;
        try {
            result.emplace(job(progress));
        } catch (const ExportError& error) {
            if (error.kind() != ExportError::Kind::cancelled)
                result.emplace(error.message());
        } catch (const std::exception& error) {
            result.emplace(std::string(error.what()));
        }
        // The job's values go here, on this thread, not on the one that receives the result.
        job = nullptr;

        lock.lock();
        runningJob_ = false;
        if (result && generation == generation_ && !progress.cancelled())
            deliver(generation, std::move(*result));
    }
}

void SheetPlanWorker::deliver(std::uint64_t generation, Result result)
{
    // Queued to the worker's own thread; a worker destroyed first takes the call with it.
    QMetaObject::invokeMethod(
        this,
        [this, generation, result = std::move(result)] {
            bool newest = false;
            {
                // A request may arrive after the call was queued, hence this second check. The
                // lock ends before the signal, so a slot can call request() or busy() without a
                // deadlock.
                const std::scoped_lock lock(mutex_);
                newest = generation == generation_;
            }
            if (newest)
                Q_EMIT planned(result);
        },
        Qt::QueuedConnection);
}

} // namespace vellory::app
