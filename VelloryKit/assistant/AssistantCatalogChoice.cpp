/*
 * Keeps the current catalog and model choice, and answers price and offer questions from them. At
 * construction both come from the user defaults where possible; later changes go first to the
 * defaults and then through the notices object into the members. Prices and the effective model
 * are worked out anew on each call, so they follow a new catalog or choice without further
 * updating.
 */
#include "assistant/AssistantCatalogChoice.h"

#include "assistant/AssistantError.h"
#include "assistant/AssistantWords.h"
#include "assistant/internal/DefaultsCache.h"
#include "platform/UserDefaults.h"

#include <utility>

namespace vellory {

namespace {

constexpr const char* catalogCacheKey = "assistantCatalog";
constexpr const char* modelKey = "assistantModel";

} // namespace

AssistantCatalogChoice::AssistantCatalogChoice(const AssistantNotices& notices, UserDefaults* defaults)
    : notices_(notices)
    , defaults_(defaults)
{
    auto cachedCatalog = cachedRecord<AssistantCatalog>(defaults_, catalogCacheKey);
    catalog_
        = cachedCatalog && isUsable(*cachedCatalog) ? std::move(*cachedCatalog) : AssistantCatalog::builtIn();
    // A stored choice is taken even if the catalog lacks it, as currentModel falls back at use.
    // The default model's identifier is held in memory only and not written to the defaults as if
    // the author had chosen it.
    if (auto stored = defaults_ ? defaults_->string(modelKey) : std::nullopt)
        modelID_ = std::move(*stored);
    else if (const auto* model = catalog_.defaultModel())
        modelID_ = model->id;
}

void AssistantCatalogChoice::storeCatalog(AssistantCatalog catalog)
{
    // The JSON must be made before the catalog is moved from on the next line.
    cacheValue(defaults_, catalogCacheKey, catalog.toJSON());
    notices_.assign(catalog_, std::move(catalog), AssistantProperty::catalog);
}

bool AssistantCatalogChoice::isUsable(const AssistantCatalog& catalog)
{
    // Models or section actions alone do not make a catalog usable.
    return !catalog.actions.empty() || catalog.pictures.has_value();
}

Task<void> AssistantCatalogChoice::fetchCatalog(const AssistantAPI& api)
{
    std::optional<AssistantCatalog> fetched;
    try {
        fetched = co_await api.catalog();
    } catch (const AssistantError&) {
        co_return;
    }
    if (isUsable(*fetched))
        storeCatalog(std::move(*fetched));
}

void AssistantCatalogChoice::setModelID(std::string modelID)
{
    cacheValue(defaults_, modelKey, modelID);
    notices_.assign(modelID_, std::move(modelID), AssistantProperty::modelID);
}

const AssistantCatalog::Model* AssistantCatalogChoice::currentModel() const
{
    // The chosen identifier stays untouched when the catalog does not know it, so the choice takes
    // effect again if a later catalog brings that model back.
    if (const auto* chosen = catalog_.model(modelID_))
        return chosen;
    return catalog_.defaultModel();
}

std::string AssistantCatalogChoice::currentModelID() const
{
    const auto* model = currentModel();
    return model ? model->id : std::string();
}

std::int64_t AssistantCatalogChoice::actionCost(const AssistantCatalog::Action& action) const
{
    return action.cost(currentModel());
}

std::int64_t AssistantCatalogChoice::sectionCost(
    const AssistantCatalog::SectionAction& action, const Section& section) const
{
    return action.cost(AssistantWords::wordCount(section), currentModel());
}

std::optional<std::int64_t> AssistantCatalogChoice::pictureCost() const
{
    // The model's multiplier does not apply to pictures: the built-in offer costs 5 credits with
    // any model.
    return catalog_.pictures ? std::optional<std::int64_t>(catalog_.pictures->credits) : std::nullopt;
}

const std::vector<AssistantCatalog::Action>& AssistantCatalogChoice::actions(const Block& block) const
{
    // The function returns a reference, so the empty list must outlive the call.
    static const std::vector<AssistantCatalog::Action> none;
    if (block.kind == BlockKind::sceneBreak || block.kind == BlockKind::illustration)
        return none;
    return catalog_.actions;
}

const AssistantCatalog::PictureStyle* AssistantCatalogChoice::pictureStyle(
    const ArtDirection& direction) const
{
    // Null stands for no style chosen, no picture offer or, after the search, a style the offer
    // does not have.
    if (!direction.style || !catalog_.pictures)
        return nullptr;
    for (const auto& style : catalog_.pictures->styles) {
        if (style.id == *direction.style)
            return &style;
    }
    return nullptr;
}

} // namespace vellory
