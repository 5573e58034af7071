#include "model/IDGen.h"

#include "platform/Crypto.h"

#include <array>
#include <cstdint>

namespace vellory {

std::string IDGen::make(std::string_view prefix)
{
    // One draw from the secure source serves all eight characters: each call costs far more than
    // the bytes, and parsing pasted text makes an identifier per block. A byte at or above the
    // largest multiple of the alphabet's size would favour the first letters, so it is skipped.
    constexpr auto size = static_cast<std::uint32_t>(alphabet.size());
    constexpr std::uint32_t usable = 256 / size * size;
    std::string id;
    id.reserve(prefix.size() + 9);
    id.append(prefix);
    id.push_back('_');
    std::array<std::uint8_t, 16> bytes {};
    std::size_t next = bytes.size();
    while (id.size() < prefix.size() + 9) {
        if (next == bytes.size()) {
            secureRandomBytes(bytes);
            next = 0;
        }
        const std::uint32_t value = bytes[next++];
        if (value < usable)
            id.push_back(alphabet[value % size]);
    }
    return id;
}

} // namespace vellory
