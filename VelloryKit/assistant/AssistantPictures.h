#pragma once

#include "assistant/AssistantReferences.h"
#include "model/records/Block.h"
#include "model/records/CodexEntry.h"
#include "model/records/Project.h"
#include "model/records/Section.h"
#include "platform/tasks/Task.h"
#include "platform/tasks/WorkerThreads.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace vellory {

class AssistantWorkplace;

// Pictures drawn by the service from an illustration's brief, in the look of the book's art
// direction, with pictures of the story-bible entries the brief names when the service takes them:
// one at a time, or every picture a section is missing in a batch. Reads the reference pictures on
// threads of its own, which it joins when it goes.
class AssistantPictures {
public:
    // A picture batch's progress: the missing pictures dealt with (drawn or skipped) of those it began with.
    struct BatchProgress {
        std::int64_t done = 0;
        std::int64_t total = 0;

        bool operator==(const BatchProgress&) const = default;
    };

    // The title of every picture's receipt.
    static constexpr std::string_view pictureTitle = "Picture";

    explicit AssistantPictures(AssistantWorkplace& place)
        : place_(place)
    {
    }
    AssistantPictures(const AssistantPictures&) = delete;
    AssistantPictures& operator=(const AssistantPictures&) = delete;

    // One picture for an illustration; replacing allows one that already has a picture.
    Task<void> draw(std::string blockID, bool replacing);
    // Every picture the section is missing, one after another, each a picture of its own that the
    // author can stop alone (by its block) or with the batch (by the section).
    Task<void> drawMissing(std::string sectionID);
    // Asks the picture a batch draws for the block to stop.
    void stopBatchPicture(std::string_view blockID);

    // The section's own illustrations with a brief and no picture, in order.
    static std::vector<Block> missingPictures(const Section& section);
    // The pictures of the first four entries (of the first 12 named in the brief) that have one.
    std::vector<AssistantReferences::ReferenceFile> referenceFiles(
        std::string_view brief, const Project& project) const;
    // The entry's first image, when the entry has a name and the image's file is one of the library's.
    std::optional<AssistantReferences::ReferenceFile> referenceFile(
        const CodexEntry& entry, std::string_view projectID) const;
    // What reads the reference pictures (AssistantReferences::loadReferences); tests watch where it runs.
    void setReferenceLoader(AssistantReferences::ReferenceLoader loader) { referenceLoader_ = std::move(loader); }

    // The batches running, by section identifier.
    const std::map<std::string, BatchProgress, std::less<>>& batches() const { return batches_; }
    // The pictures batches are drawing, by block identifier.
    const std::map<std::string, std::stop_source, std::less<>>& batchPictures() const
    {
        return batchPictures_;
    }

private:
    friend class BatchProgressGuard;
    void beginBatch(const std::string& sectionID, std::int64_t total);
    // Removes a batch's label and progress.
    void finishBatch(std::string_view sectionID);

    AssistantWorkplace& place_;
    std::map<std::string, BatchProgress, std::less<>> batches_;
    std::map<std::string, std::stop_source, std::less<>> batchPictures_;
    AssistantReferences::ReferenceLoader referenceLoader_ = AssistantReferences::loadReferences;
    // Joined when the part goes, after the service's tasks (its task group goes first), so no
    // reading outlives the service.
    WorkerThreads workers_;
};

} // namespace vellory
