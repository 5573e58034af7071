#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vellory {

std::array<std::uint8_t, 32> sha256(std::string_view bytes);
// Lowercase hexadecimal.
std::string sha256Hex(std::string_view bytes);

// Fills out from the system's secure random source; throws std::runtime_error if it fails.
void secureRandomBytes(std::span<std::uint8_t> out);
// Uniform in [0, bound), without modulo bias; bound must not be 0 (std::invalid_argument).
std::uint32_t secureRandomBelow(std::uint32_t bound);

// Compares in time that depends only on the lengths, so a secret cannot be guessed byte by byte.
bool constantTimeEqual(std::string_view, std::string_view);

} // namespace vellory
