#pragma once

#include "platform/json/JSONValue.h"
#include "platform/http/URL.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellory {

// What the hosted assistant offers: block actions, whole-section actions, text models with their
// price multipliers, the picture offer, and the account page. Read leniently from the service and
// from the cache (most fields have a default, prices and limits a floor), and written with every
// field so that what was read reads back equal.
struct AssistantCatalog {
    struct Model {
        std::string id {};
        std::string name {};
        std::string summary {};
        // Multiplies the credits of every action; at least 1.
        std::int64_t multiplier = 1;
        // The model used when the author has chosen none.
        bool isDefault = false;

        bool operator==(const Model&) const = default;
    };

    struct Action {
        enum class Result { suggestion, comments };

        std::string id {};
        std::string title {};
        std::string summary {};
        Result result = Result::suggestion;
        // Per run, before the model's multiplier; at least 0.
        std::int64_t credits = 1;

        // The credits times the model's multiplier; the credits alone without a model.
        std::int64_t cost(const Model* model) const;

        bool operator==(const Action&) const = default;
    };

    struct SectionAction {
        std::string id {};
        std::string title {};
        std::string summary {};
        // Per started thousand words, before the model's multiplier; at least 1.
        std::int64_t creditsPer1000Words = 1;
        // The longest section, in words, the action takes; at least 1.
        std::int64_t maxWords = 15000;

        // Started thousands of words (at least one) times the credits per thousand times the model's
        // multiplier.
        std::int64_t cost(std::int64_t words, const Model* model) const;

        bool operator==(const SectionAction&) const = default;
    };

    struct PictureStyle {
        std::string id {};
        std::string name {};

        bool operator==(const PictureStyle&) const = default;
    };

    struct Pictures {
        // Per picture; at least 0.
        std::int64_t credits = 1;
        std::vector<PictureStyle> styles {};
        // Whether a picture request may carry reference pictures of story-bible entries.
        bool references = false;

        bool operator==(const Pictures&) const = default;
    };

    std::vector<Action> actions {};
    std::vector<SectionAction> sectionActions {};
    std::vector<Model> models {};
    // None when the service draws no pictures.
    std::optional<Pictures> pictures {};
    // The page opened for a signed-out author.
    std::optional<URL> accountURL {};

    // The catalog used until one was fetched or cached.
    static AssistantCatalog builtIn();

    // Lookups by identifier, compared exactly; nullptr when there is none.
    const Action* action(std::string_view id) const;
    const SectionAction* sectionAction(std::string_view id) const;
    const Model* model(std::optional<std::string_view> id) const;
    // The first model marked default, else the first model.
    const Model* defaultModel() const;

    JSONValue toJSON() const;
    // Throws JSONRecordError when the catalog cannot be read.
    static AssistantCatalog fromJSON(const JSONValue& value);

    bool operator==(const AssistantCatalog&) const = default;
};

} // namespace vellory
