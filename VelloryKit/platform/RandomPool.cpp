/*
 * Serves random bytes from a buffer that is refilled whole once used up; forThisThread checks for
 * a fork before handing the pool out.
 */
#include "platform/RandomPool.h"

#include "platform/Crypto.h"

#include <unistd.h>

namespace vellory {

RandomPool& RandomPool::forThisThread()
{
    thread_local RandomPool pool;
    pool.forgetIfForked();
    return pool;
}

void RandomPool::forgetIfForked()
{
    if (const auto process = ::getpid(); process != process_) {
        process_ = process;
        // Marks the inherited bytes as spent, so that parent and child do not share them.
        next_ = bytes_.size();
    }
}

std::uint8_t RandomPool::next()
{
    if (next_ == bytes_.size()) {
        secureRandomBytes(bytes_);
        next_ = 0;
    }
    return bytes_[next_++];
}

void RandomPool::fill(std::span<std::uint8_t> bytes)
{
    for (std::uint8_t& byte : bytes)
        byte = next();
}

} // namespace vellory
