#pragma once

#include "assistant/SecretStore.h"

#include <map>
#include <mutex>

namespace vellory {

// Secrets in memory for as long as the object lives: tests, and wherever no keyring is wanted.
// Safe to call from any thread.
class MemorySecretStore final : public SecretStore {
public:
    explicit MemorySecretStore(std::map<std::string, std::string, std::less<>> values = {})
        : values_(std::move(values))
    {
    }

    std::optional<std::string> read(std::string_view key) override;
    bool contains(std::string_view key) override;
    void write(std::string_view secret, std::string_view key) override;
    void remove(std::string_view key) override;

private:
    std::mutex lock_;
    std::map<std::string, std::string, std::less<>> values_;
};

} // namespace vellory
