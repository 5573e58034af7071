#pragma once

#include "assistant/AssistantAPI.h"
#include "assistant/AssistantCatalog.h"
#include "assistant/AssistantNotices.h"
#include "model/records/ArtDirection.h"
#include "model/records/Block.h"
#include "model/records/Section.h"
#include "platform/tasks/Task.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vellory {

class UserDefaults;

// What the assistant offers and what the author chose of it: the catalog (cached in the user
// defaults, the built-in one until a usable one came) and the model, and the prices that follow.
class AssistantCatalogChoice {
public:
    // Reads the cached catalog and the chosen model; the defaults may be none.
    AssistantCatalogChoice(const AssistantNotices& notices, UserDefaults* defaults);

    const AssistantCatalog& catalog() const { return catalog_; }
    // Caches the catalog and tells of it when it changed.
    void storeCatalog(AssistantCatalog catalog);
    // Offers something: an action or pictures.
    static bool isUsable(const AssistantCatalog& catalog);
    // Asks the service for its catalog and keeps a usable answer; a failure keeps the one there is.
    Task<void> fetchCatalog(const AssistantAPI& api);

    const std::string& modelID() const { return modelID_; }
    // The author's choice of model; kept under "assistantModel".
    void setModelID(std::string modelID);
    // The catalog's model chosen by `modelID`, else its default model.
    const AssistantCatalog::Model* currentModel() const;
    // The identifier of currentModel; empty when the catalog has no model.
    std::string currentModelID() const;

    std::int64_t actionCost(const AssistantCatalog::Action& action) const;
    std::int64_t sectionCost(const AssistantCatalog::SectionAction& action, const Section& section) const;
    std::optional<std::int64_t> pictureCost() const;
    // None for a scene break or an illustration; the whole catalog list for any other block.
    const std::vector<AssistantCatalog::Action>& actions(const Block& block) const;
    const AssistantCatalog::PictureStyle* pictureStyle(const ArtDirection& direction) const;

private:
    const AssistantNotices& notices_;
    UserDefaults* defaults_;
    AssistantCatalog catalog_;
    std::string modelID_;
};

} // namespace vellory
