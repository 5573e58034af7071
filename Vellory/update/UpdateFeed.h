#pragma once

#include "platform/http/URL.h"

#include <optional>
#include <string>
#include <string_view>

namespace vellory::app {

// The signed update feed: a small JSON object (version, build, page, notes) next to its Ed25519
// signature, and what the application makes of them.
namespace UpdateFeed {

inline constexpr std::size_t maximumFeedSize = 64 * 1024;
inline constexpr std::size_t maximumSignatureSize = 1024;

// A newer version and where to get it.
struct Offer {
    std::string version;
    std::string build;
    URL page;
    std::string notes;

    bool operator==(const Offer&) const = default;
};

// Spaces and tabs at either end go; line breaks stay (and then fail what follows).
std::string_view trimmedSpacesAndTabs(std::string_view text);
// The feed's address when it is a URL whose scheme is exactly https.
std::optional<URL> feedAddress(std::string_view text);
// The 32 raw bytes of an Ed25519 public key given in Base64.
std::optional<std::string> publicKey(std::string_view text);

// Whether the signature (64 raw bytes, or their Base64) signs exactly these bytes with the key.
bool isSigned(std::string_view feed, std::string_view signature, const std::string& key);

// The feed's offer; throws UpdateCheckError when the feed is no such object or its page is not https.
Offer parse(std::string_view feed);

// Below, equal or above zero as version a (with build a) is older than, the same as or newer than b:
// the version's numeric parts first, missing parts counting as 0, then the build's number.
int compare(
    std::string_view versionA, std::string_view buildA, std::string_view versionB, std::string_view buildB);

// Where a redirect's Location leads from the address it answered; none when it cannot be read.
std::optional<URL> redirectTarget(const URL& from, std::string_view location);

} // namespace UpdateFeed

} // namespace vellory::app
