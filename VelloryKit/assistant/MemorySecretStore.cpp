/*
 * Keeps secrets in a map, with one lock taken for the whole of each call. Two calls are not one
 * step: a key that contains reports may be gone by the following read.
 */
#include "assistant/MemorySecretStore.h"

namespace vellory {

std::optional<std::string> MemorySecretStore::read(std::string_view key)
{
    std::lock_guard guard(lock_);
    auto found = values_.find(key);
    // Copies the secret while the lock is still held.
    return found == values_.end() ? std::nullopt : std::optional<std::string>(found->second);
}

bool MemorySecretStore::contains(std::string_view key)
{
    std::lock_guard guard(lock_);
    return values_.contains(key);
}

void MemorySecretStore::write(std::string_view secret, std::string_view key)
{
    std::lock_guard guard(lock_);
    values_.insert_or_assign(std::string(key), std::string(secret));
}

void MemorySecretStore::remove(std::string_view key)
{
    std::lock_guard guard(lock_);
    if (auto found = values_.find(key); found != values_.end())
        values_.erase(found);
}

} // namespace vellory
