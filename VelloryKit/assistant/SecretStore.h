#pragma once

#include "platform/Error.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vellory {

// Where the assistant keeps its secrets (the account key, a browser sign-in in progress): a text by
// a key text. Never the user defaults.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    // The secret, or none when nothing is stored. Throws SecretStoreError.
    virtual std::optional<std::string> read(std::string_view key) = 0;
    // Never fails: a store that cannot be asked holds nothing.
    virtual bool contains(std::string_view key) = 0;
    // Replaces any secret stored under the key. Throws SecretStoreError.
    virtual void write(std::string_view secret, std::string_view key) = 0;
    // Deleting a key that holds nothing succeeds. Throws SecretStoreError.
    virtual void remove(std::string_view key) = 0;
};

// A secret store that could not do what was asked: the keyring's error code and text, and which
// of "read", "update", "save" or "delete" failed.
class SecretStoreError : public Error {
public:
    SecretStoreError(std::int32_t status, std::string action, std::string systemText);

    std::int32_t status() const { return status_; }
    const std::string& action() const { return action_; }
    // "Could not <action> the keyring item: " and the keyring's text, or "error <code>" without one.

    bool operator==(const SecretStoreError& other) const
    {
        return status_ == other.status_ && action_ == other.action_;
    }

private:
    std::int32_t status_;
    std::string action_;
};

} // namespace vellory
