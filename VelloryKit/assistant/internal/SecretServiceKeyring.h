#pragma once

#include "assistant/KeychainStore.h"

#include <optional>
#include <string>
#include <string_view>

namespace vellory {

// The keyring calls over libsecret, synchronous, on the caller's thread: what a KeychainStore
// uses unless given another keyring.
class SecretServiceKeyring final : public KeychainStore::Keyring {
public:
    std::optional<std::string> lookup(std::string_view service, std::string_view account) override;
    void store(std::string_view service, std::string_view account, std::string_view label,
        std::string_view secret) override;
    void clear(std::string_view service, std::string_view account) override;
};

} // namespace vellory
