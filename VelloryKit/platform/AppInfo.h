#pragma once

#include <optional>
#include <string>

namespace vellory {

// What the build says about itself: its version and build number (from CMake), and the address of
// the writing-assistant service and the update feed with its signing key that the build was
// configured with. A text the build was given empty is absent. The last three can be replaced for
// one run through the environment (VELLORY_BUILD_SERVICE_URL, VELLORY_UPDATE_FEED_URL,
// VELLORY_UPDATE_PUBLIC_KEY): a set variable wins, an empty one removes the value.
struct AppInfo {
    std::optional<std::string> shortVersion {};
    std::optional<std::string> build {};
    std::optional<std::string> serviceURL {};
    std::optional<std::string> updateFeedURL {};
    std::optional<std::string> updatePublicKey {};

    // The running build's, with the environment's replacements.
    static AppInfo main();

    friend bool operator==(const AppInfo&, const AppInfo&) = default;
};

} // namespace vellory
