#pragma once

#include "assistant/AssistantPictures.h"
#include "assistant/AssistantWorkRunner.h"

#include <cstdint>
#include <string>
#include <utility>

// What work shows on the screens while it runs goes when the work ends by any way: returning,
// failing, being cancelled, or its task being destroyed with the service.
namespace vellory {

// The label of work on a block or section in the runner's `running`.
class RunningLabel {
public:
    RunningLabel(AssistantWorkRunner& runner, std::string identifier, std::string label)
        : runner_(runner)
        , identifier_(std::move(identifier))
    {
        runner_.setRunning(identifier_, std::move(label));
    }
    ~RunningLabel() { runner_.removeRunning(identifier_); }
    RunningLabel(const RunningLabel&) = delete;
    RunningLabel& operator=(const RunningLabel&) = delete;

private:
    AssistantWorkRunner& runner_;
    std::string identifier_;
};

// A picture batch's progress, and the section's label that the batch sets as it goes.
class BatchProgressGuard {
public:
    BatchProgressGuard(AssistantPictures& pictures, std::string sectionID, std::int64_t total)
        : pictures_(pictures)
        , sectionID_(std::move(sectionID))
    {
        pictures_.beginBatch(sectionID_, total);
    }
    ~BatchProgressGuard() { pictures_.finishBatch(sectionID_); }
    BatchProgressGuard(const BatchProgressGuard&) = delete;
    BatchProgressGuard& operator=(const BatchProgressGuard&) = delete;

private:
    AssistantPictures& pictures_;
    std::string sectionID_;
};

} // namespace vellory
