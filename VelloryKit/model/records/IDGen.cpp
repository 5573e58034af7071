#include "model/records/IDGen.h"

#include "platform/RandomPool.h"

#include <cstdint>

namespace vellory {

std::string IDGen::make(std::string_view prefix)
{
    // A byte at or above the largest multiple of the alphabet's size would favour the first
    // letters, so it is skipped.
    constexpr auto size = static_cast<std::uint32_t>(alphabet.size());
    constexpr std::uint32_t usable = 256 / size * size;
    RandomPool& pool = RandomPool::forThisThread();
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
