#pragma once

#include <string>

namespace vellory {

// What the build tells the application about itself (CMake sets each).
struct AppInfo {
    // The version text, such as "0.1.0".
    static std::string version();
    // The build number.
    static std::string build();
    // The hosted assistant's address this build was made for; empty when none (the default).
    static std::string serviceURL();
    // The signed update feed this build checks, and the Base64 of the Ed25519 public key its feeds
    // are signed with; both empty when the build does not check for updates (the default).
    static std::string updateFeedURL();
    static std::string updatePublicKey();
};

} // namespace vellory
