/*
 * Formats 16 random bytes as a version-4 UUID; the two public functions differ only in whether the
 * bytes come straight from the secure source or from the thread's pool.
 */
#include "platform/UUID.h"

#include "platform/Crypto.h"
#include "platform/RandomPool.h"

#include <array>
#include <cstdint>

namespace vellory {

namespace {

std::string uuidText(std::array<std::uint8_t, 16> bytes, LetterCase letterCase)
{
    // The high half of byte 6 holds the version and the top two bits of byte 8 the variant: 0xAB
    // becomes 0x4B, and 0xFF becomes 0xBF.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);
    const char* digits = letterCase == LetterCase::upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0xf];
    }
    return text;
}

} // namespace

std::string randomUUID(LetterCase letterCase)
{
    std::array<std::uint8_t, 16> bytes;
    secureRandomBytes(bytes);
    return uuidText(bytes, letterCase);
}

std::string pooledRandomUUID(LetterCase letterCase)
{
    std::array<std::uint8_t, 16> bytes;
    RandomPool::forThisThread().fill(bytes);
    return uuidText(bytes, letterCase);
}

} // namespace vellory
