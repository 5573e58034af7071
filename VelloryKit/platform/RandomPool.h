#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include <sys/types.h>

namespace vellory {

// Bytes of the secure random source, drawn in batches, one pool per thread: each draw costs far
// more than the bytes, and identifiers are made by the thousand (opening a file whose attributes
// lack them, parsing pasted text, an activity entry for every tool call).
class RandomPool {
public:
    // This thread's pool; a process forked from ours draws its own bytes before it uses any.
    static RandomPool& forThisThread();

    std::uint8_t next();
    void fill(std::span<std::uint8_t> bytes);

private:
    void forgetIfForked();

    std::array<std::uint8_t, 4096> bytes_ {};
    std::size_t next_ = bytes_.size();
    pid_t process_ = 0;
};

} // namespace vellory
