#include "model/records/IDGen.h"

#include "platform/Crypto.h"

#include <unistd.h>

#include <array>
#include <cstdint>

namespace vellory {

namespace {

// Random bytes drawn from the secure source in batches, one pool per thread: each draw costs far
// more than the bytes, and opening a file whose attributes lack identifiers, or parsing pasted
// text, makes thousands of identifiers at once.
class RandomPool {
public:
    // A process forked from ours starts with our bytes; it draws its own before it makes any.
    void forgetIfForked()
    {
        if (const auto process = ::getpid(); process != process_) {
            process_ = process;
            next_ = bytes_.size();
        }
    }

    std::uint8_t next()
    {
        if (next_ == bytes_.size()) {
            secureRandomBytes(bytes_);
            next_ = 0;
        }
        return bytes_[next_++];
    }

private:
    std::array<std::uint8_t, 4096> bytes_ {};
    std::size_t next_ = bytes_.size();
    pid_t process_ = 0;
};

} // namespace

std::string IDGen::make(std::string_view prefix)
{
    // A byte at or above the largest multiple of the alphabet's size would favour the first
    // letters, so it is skipped.
    constexpr auto size = static_cast<std::uint32_t>(alphabet.size());
    constexpr std::uint32_t usable = 256 / size * size;
    thread_local RandomPool pool;
    pool.forgetIfForked();
    std::string id;
    id.reserve(prefix.size() + 9);
    id.append(prefix);
    id.push_back('_');
    while (id.size() < prefix.size() + 9) {
        const std::uint32_t value = pool.next();
        if (value < usable)
            id.push_back(alphabet[value % size]);
    }
    return id;
}

} // namespace vellory
