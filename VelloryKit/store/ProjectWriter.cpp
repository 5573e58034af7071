/*
 * Hands project snapshots from calling threads to one background thread, which saves them and
 * queues a result for each. A mutex guards the job and outcome queues and the flags, while a
 * single condition variable wakes both the worker and a caller waiting for it to go idle. Callers
 * submit, learn through the callback that results wait, then take them.
 */
#include "store/ProjectWriter.h"

#include "model/file/JSONRecordError.h"
#include "platform/files/FileError.h"
#include "store/ProjectStorage.h"

#include <exception>

namespace vellory {

ProjectWriter::ProjectWriter(ProjectStorage storage, std::function<void()> outcomesReady)
    : storage_(std::move(storage))
    , outcomesReady_(std::move(outcomesReady))
{
}

ProjectWriter::~ProjectWriter()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void ProjectWriter::submit(Job job)
{
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        if (!thread_.joinable())
            thread_ = std::thread([this] { run(); });
    }
    changed_.notify_all();
}

void ProjectWriter::waitUntilIdle()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return jobs_.empty() && !writing_; });
}

std::vector<ProjectWriter::Outcome> ProjectWriter::takeOutcomes()
{
    std::lock_guard lock(mutex_);
    return std::exchange(outcomes_, {});
}

void ProjectWriter::run()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return !jobs_.empty() || stopping_; });
            // Testing the queue and not stopping_ lets a stopping writer drain: with two jobs left
            // it writes both, then returns.
            if (jobs_.empty())
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            writing_ = true;
        }
        Outcome outcome = write(job);
        // The snapshot goes here, off the main thread: releasing a large tree costs time too.
        job = {};
        {
            std::lock_guard lock(mutex_);
            outcomes_.push_back(std::move(outcome));
            // Cleared under the same lock that queues the outcome, so whoever sees the writer idle
            // can already take that outcome.
            writing_ = false;
        }
        changed_.notify_all();
        // Called with the mutex released, so the callback may call takeOutcomes itself.
        outcomesReady_();
    }
}

ProjectWriter::Outcome ProjectWriter::write(const Job& job)
{
    const auto& projectID = job.snapshot.id;
    Outcome outcome {projectID, job.serial, std::nullopt, std::nullopt};
    auto& own = own_[projectID];
    if (!job.ownIsPreviousWrite)
        own = job.own;
    try {
        // Assigned after save returns, so a throw leaves own at the file known before, for a
        // following job with ownIsPreviousWrite.
        own = outcome.written = storage_.save(job.snapshot, own);
    } catch (const FileError& error) {
        outcome.error = error.message();
    } catch (const JSONRecordError& error) {
        outcome.error = "It cannot be written as a project file: " + error.message();
    } catch (const std::exception& error) {
        outcome.error = std::string(error.what());
    }
    return outcome;
}

} // namespace vellory
