#pragma once

#include "model/Project.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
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
        std::filesystem::path file;
        Project snapshot;
        std::uint64_t serial = 0;
    };
    struct Outcome {
        std::string projectID;
        std::uint64_t serial = 0;
        // The reason, as a sentence, when the project was not written.
        std::optional<std::string> error;
    };

    // `outcomesReady` runs on the writer's thread whenever outcomes wait to be taken.
    explicit ProjectWriter(std::function<void()> outcomesReady);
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
    static std::optional<std::string> write(const Job& job);

    std::function<void()> outcomesReady_;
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
