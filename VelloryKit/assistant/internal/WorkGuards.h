#pragma once

#include "assistant/AssistantService.h"

#include <string>
#include <utility>

// What work shows on the screens while it runs goes when the work ends by any way: returning,
// failing, being cancelled, or its task being destroyed with the service.
namespace vellory {

// The label of work on a block or section in `running`.
class AssistantService::RunningLabel {
public:
    RunningLabel(AssistantService& service, std::string identifier, std::string label)
        : service_(service)
        , identifier_(std::move(identifier))
    {
        service_.setRunning(identifier_, std::move(label));
    }
    ~RunningLabel() { service_.removeRunning(identifier_); }
    RunningLabel(const RunningLabel&) = delete;
    RunningLabel& operator=(const RunningLabel&) = delete;

private:
    AssistantService& service_;
    std::string identifier_;
};

// A picture batch's progress, and the section's label that the batch sets as it goes.
class AssistantService::BatchProgressGuard {
public:
    BatchProgressGuard(AssistantService& service, std::string sectionID, std::int64_t total)
        : service_(service)
        , sectionID_(std::move(sectionID))
    {
        service_.pictureBatches_[sectionID_] = BatchProgress {.done = 0, .total = total};
        service_.notify(Property::pictureBatches);
    }
    ~BatchProgressGuard() { service_.finishBatch(sectionID_); }
    BatchProgressGuard(const BatchProgressGuard&) = delete;
    BatchProgressGuard& operator=(const BatchProgressGuard&) = delete;

private:
    AssistantService& service_;
    std::string sectionID_;
};

} // namespace vellory
