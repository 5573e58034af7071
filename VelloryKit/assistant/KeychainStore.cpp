/*
 * Passes each secret call to a Keyring under this store's service name and turns the keyring's
 * Failure into a SecretStoreError naming the action. Only contains swallows a failure. The Keyring
 * does the actual storage, so another one can be put in its place.
 */
#include "assistant/KeychainStore.h"

#include "assistant/internal/SecretServiceKeyring.h"
#include "platform/text/Text.h"

namespace vellory {

namespace {

std::string labelFor(std::string_view key)
{
    return "Vellory: " + std::string(key);
}

} // namespace

KeychainStore::KeychainStore(std::string service)
    : KeychainStore(std::move(service), secretService())
{
}

// The keyring must not be null: every operation calls it without a check.
KeychainStore::KeychainStore(std::string service, std::unique_ptr<Keyring> keyring)
    : service_(std::move(service))
    , keyring_(std::move(keyring))
{
}

KeychainStore::~KeychainStore() = default;

std::unique_ptr<KeychainStore::Keyring> KeychainStore::secretService()
{
    return std::make_unique<SecretServiceKeyring>();
}

std::optional<std::string> KeychainStore::read(std::string_view key)
{
    try {
        auto bytes = keyring_->lookup(service_, key);
        // Repair applies only to the returned text; the stored bytes stay as they are.
        return bytes ? std::optional<std::string>(text::validOrRepairedUTF8(*bytes)) : std::nullopt;
    } catch (const Failure& failure) {
        throw SecretStoreError(failure.code, "read", failure.text);
    }
}

bool KeychainStore::contains(std::string_view key)
{
    try {
        return keyring_->lookup(service_, key).has_value();
    } catch (const Failure&) {
        return false;
    }
}

void KeychainStore::write(std::string_view secret, std::string_view key)
{
    // Asked before storing, while the answer still tells new from existing. If this lookup fails,
    // it counts as new, and a failed store is then named "save".
    const bool exists = contains(key);
    try {
        keyring_->store(service_, key, labelFor(key), secret);
    } catch (const Failure& failure) {
        throw SecretStoreError(failure.code, exists ? "update" : "save", failure.text);
    }
}

void KeychainStore::remove(std::string_view key)
{
    try {
        keyring_->clear(service_, key);
    } catch (const Failure& failure) {
        throw SecretStoreError(failure.code, "delete", failure.text);
    }
}

} // namespace vellory
