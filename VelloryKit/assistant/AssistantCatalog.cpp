#include "assistant/AssistantCatalog.h"

#include <algorithm>
#include <limits>

namespace vellory {

namespace {

// Prices never wrap: a product beyond the largest count is that count, which no balance reaches.
std::int64_t saturatingProduct(std::int64_t a, std::int64_t b)
{
    std::int64_t product = 0;
    if (__builtin_mul_overflow(a, b, &product))
        return std::numeric_limits<std::int64_t>::max();
    return product;
}

template<class Record> const Record* firstWithID(const std::vector<Record>& records, std::string_view id)
{
    auto found = std::ranges::find(records, id, &Record::id);
    return found == records.end() ? nullptr : &*found;
}

} // namespace

std::int64_t AssistantCatalog::Action::cost(const Model* model) const
{
    return saturatingProduct(credits, model ? model->multiplier : 1);
}

std::int64_t AssistantCatalog::SectionAction::cost(std::int64_t words, const Model* model) const
{
    const std::int64_t thousands = std::max<std::int64_t>(1, words / 1000 + (words % 1000 > 0 ? 1 : 0));
    return saturatingProduct(
        saturatingProduct(thousands, creditsPer1000Words), model ? model->multiplier : 1);
}

AssistantCatalog AssistantCatalog::builtIn()
{
    static const AssistantCatalog catalog {
        .actions = {{"review", "Review", "Notes on what works and what does not, left as comments.",
                        Action::Result::comments, 1},
            {"proofread", "Proofread", "Spelling, grammar and punctuation, nothing else.",
                Action::Result::suggestion, 1},
            {"tighten", "Tighten", "The same passage in fewer words.", Action::Result::suggestion, 1},
            {"expand", "Expand and Clarify", "More room for what the passage only gestures at.",
                Action::Result::suggestion, 2},
            {"match_style", "Follow Writing Style",
                "Rewritten to match the project\u2019s style guide and the text around it.",
                Action::Result::suggestion, 2}},
        .sectionActions = {{"review_section", "Review Section",
            "An editor\u2019s read of the whole section: pacing, structure, continuity. Left as comments on "
            "the "
            "blocks they are about.",
            1, 15000}},
        .models = {{"fast", "Fast", "Quick and cheapest. Good for proofreading.", 1, false},
            {"standard", "Standard", "The everyday choice for prose.", 2, true},
            {"best", "Best", "The most careful reader and writer.", 4, false}},
        .pictures = Pictures {.credits = 5,
            .styles = {{"watercolour", "Watercolour"}, {"storybook", "Storybook"}, {"line_art", "Line Art"},
                {"flat_colour", "Flat Colour"}, {"photographic", "Photographic"}},
            .references = false},
        .accountURL = std::nullopt,
    };
    return catalog;
}

const AssistantCatalog::Action* AssistantCatalog::action(std::string_view id) const
{
    return firstWithID(actions, id);
}

const AssistantCatalog::SectionAction* AssistantCatalog::sectionAction(std::string_view id) const
{
    return firstWithID(sectionActions, id);
}

const AssistantCatalog::Model* AssistantCatalog::model(std::optional<std::string_view> id) const
{
    return id ? firstWithID(models, *id) : nullptr;
}

const AssistantCatalog::Model* AssistantCatalog::defaultModel() const
{
    if (auto found = std::ranges::find(models, true, &Model::isDefault); found != models.end())
        return &*found;
    return models.empty() ? nullptr : &models.front();
}

} // namespace vellory
