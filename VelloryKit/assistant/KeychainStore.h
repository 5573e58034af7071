#pragma once

#include "assistant/SecretStore.h"

#include <memory>

namespace vellory {

// Secrets in the desktop's keyring (the Secret Service, through libsecret): one item per key in the
// default collection, with the attributes service (this store's service name) and account (the
// key), labelled "Vellory: " and the key. Main thread only; each call waits for the keyring. Where
// no Secret Service answers, reads and writes fail and `contains` says no, so the author stays
// signed out: nothing falls back to a file.
class KeychainStore final : public SecretStore {
public:
    // A failure of the keyring itself: GError's code and message.
    struct Failure {
        std::int32_t code = 0;
        std::string text {};
    };

    // The keyring calls, apart so that tests can make them fail. Each throws Failure.
    class Keyring {
    public:
        virtual ~Keyring() = default;
        // The stored bytes, or none.
        virtual std::optional<std::string> lookup(std::string_view service, std::string_view account) = 0;
        // Creates the item or replaces its secret.
        virtual void store(std::string_view service, std::string_view account, std::string_view label,
            std::string_view secret)
            = 0;
        // Nothing stored is no failure.
        virtual void clear(std::string_view service, std::string_view account) = 0;
    };

    explicit KeychainStore(std::string service);
    KeychainStore(std::string service, std::unique_ptr<Keyring> keyring);
    ~KeychainStore() override;

    const std::string& service() const { return service_; }

    // Bytes that are not UTF-8 read as U+FFFD.
    std::optional<std::string> read(std::string_view key) override;
    bool contains(std::string_view key) override;
    // Looks the item up first, since the keyring itself does not tell adding from replacing: a
    // failure then names "save" for a new item and "update" for an existing one.
    void write(std::string_view secret, std::string_view key) override;
    void remove(std::string_view key) override;

    // The libsecret calls the store makes unless given others.
    static std::unique_ptr<Keyring> secretService();

private:
    std::string service_;
    std::unique_ptr<Keyring> keyring_;
};

} // namespace vellory
