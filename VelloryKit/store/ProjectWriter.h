#pragma once

#include "model/records/Project.h"
#include "store/ProjectStorage.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vellory {

// Encodes and writes project snapshots on a thread of its own, so that saving a long book never
// stalls the main thread. Jobs run one at a time in the order they were handed in: a later save
// of a project never lands before an earlier one. A snapshot is an immutable copy whose storage
// the main thread shares until it changes its own copy.
class ProjectWriter {
public:
    struct Job {
        Project snapshot;
        std::uint64_t serial = 0;
        // The project's own file, which the write may replace (ProjectStorage::save). Unknown when a
        // write of the project is still on its way: the file that one leaves is the project's then.
        std::optional<ProjectStorage::StoredFile> own;
        bool ownIsPreviousWrite = false;
    };
    struct Outcome {
        std::string projectID;
        std::uint64_t serial = 0;
        // The reason, as a sentence, when the project was not written.
        std::optional<std::string> error;
        // The file written.
        std::optional<ProjectStorage::StoredFile> written;
    };

    // `outcomesReady` runs on the writer's thread whenever outcomes wait to be taken.
    ProjectWriter(ProjectStorage storage, std::function<void()> outcomesReady);
    ProjectWriter(const ProjectWriter&) = delete;
    ProjectWriter& operator=(const ProjectWriter&) = delete;
    // Finishes every job handed in before it returns: nothing handed over is dropped.
    ~ProjectWriter();

    void submit(Job job);
    // Blocks until every job handed in so far is done.
    void waitUntilIdle();
    std::vector<Outcome> takeOutcomes();

private:
    void run();
    Outcome write(const Job& job);

    const ProjectStorage storage_;
    std::function<void()> outcomesReady_;
    // Writer thread only: each project's own file as the last job of it left it.
    std::map<std::string, std::optional<ProjectStorage::StoredFile>> own_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    std::vector<Outcome> outcomes_;
    bool writing_ = false;
    bool stopping_ = false;
    // Started with the first job, so that a library that never saves has no thread.
    std::thread thread_;
};

} // namespace vellory
