/*
 * Wraps OpenSSL for hashing, secure random numbers and secret comparison. Failures surface as
 * exceptions, so a returned digest or filled buffer is complete.
 */
#include "platform/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace vellory {

std::array<std::uint8_t, 32> sha256(std::string_view bytes)
{
    std::array<std::uint8_t, 32> digest {};
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1
        || length != digest.size())
        throw std::runtime_error("The SHA-256 digest could not be computed.");
    return digest;
}

std::string sha256Hex(std::string_view bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(64);
    for (const std::uint8_t byte : sha256(bytes)) {
        // High four bits first: byte 0xA7 becomes "a7".
        hex += digits[byte >> 4];
        hex += digits[byte & 0x0F];
    }
    return hex;
}

void secureRandomBytes(std::span<std::uint8_t> out)
{
    while (!out.empty()) {
        // RAND_bytes takes its count as an int, so a larger buffer is filled in pieces of at most
        // INT_MAX bytes.
        const std::size_t chunk = std::min<std::size_t>(out.size(), INT_MAX);
        if (RAND_bytes(out.data(), static_cast<int>(chunk)) != 1)
            throw std::runtime_error("The system's secure random source failed.");
        out = out.subspan(chunk);
    }
}

std::uint32_t secureRandomBelow(std::uint32_t bound)
{
    if (bound == 0)
        throw std::invalid_argument("A random number below 0 was asked for.");
    // Values below 2^32 mod bound would make the low results more likely; draw again instead.
    const std::uint32_t threshold = (0u - bound) % bound;
    // For bound 6 the threshold is 4: values 0 to 3 are drawn again, and the 4294967292 that
    // remain divide evenly by 6.
    for (;;) {
        std::uint32_t value;
        secureRandomBytes({reinterpret_cast<std::uint8_t*>(&value), sizeof value});
        if (value >= threshold)
            return value % bound;
    }
}

bool constantTimeEqual(std::string_view a, std::string_view b)
{
    // The sizes are compared first because CRYPTO_memcmp reads a.size() bytes from both sides.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace vellory
