#pragma once

#include "model/time/Instant.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vellory {

// The pieces of the browser sign-in (a one-time proof key in the manner of RFC 7636, S256): the
// sign-in waiting for the browser's answer, the key's proof, and the callback that answers.
class BrowserSignIn {
public:
    static constexpr std::string_view pendingSignInKeyName = "assistantPendingSignIn";
    static constexpr std::chrono::seconds pendingSignInLifetime {1800};

    // A browser sign-in started and not yet finished.
    struct PendingSignIn {
        std::string state {};
        std::string verifier {};
        Instant started {};

        // {"state", "verifier", "started"}, started in seconds since 2001-01-01T00:00:00Z.
        std::string jsonText() const;
        static std::optional<PendingSignIn> fromJSONText(std::string_view text);

        bool operator==(const PendingSignIn&) const = default;
    };

    // vellory://signin, in any letter case.
    static bool isSignInCallback(std::string_view url);
    // n random bytes as base64url without padding.
    static std::string randomToken(std::size_t byteCount);
    // base64url of the SHA-256 of the verifier (RFC 7636, S256).
    static std::string challenge(std::string_view verifier);
};

} // namespace vellory
