#include "platform/Base64.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace vellory {

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t notInAlphabet = 0xFF;

constexpr std::array<std::uint8_t, 256> makeDecodingTable()
{
    std::array<std::uint8_t, 256> table {};
    table.fill(notInAlphabet);
    for (std::uint8_t i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(alphabet[i])] = i;
    return table;
}

constexpr auto decodingTable = makeDecodingTable();

// Each pair of characters for the twelve bits they stand for, so three bytes take two lookups.
constexpr std::array<std::array<char, 2>, 4096> makePairTable()
{
    std::array<std::array<char, 2>, 4096> table {};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = {alphabet[i >> 6], alphabet[i & 0x3F]};
    return table;
}

constexpr auto pairTable = makePairTable();

// Whole groups of three bytes from in to out, four characters each; returns the bytes encoded.
std::size_t encodeGroups(const unsigned char* in, std::size_t size, char* out)
{
    std::size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        const std::uint32_t group = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
        std::memcpy(out, pairTable[group >> 12].data(), 2);
        std::memcpy(out + 2, pairTable[group & 0xFFF].data(), 2);
        out += 4;
    }
    return i;
}

#if defined(__x86_64__)
// Twenty-four bytes at a time into thirty-two characters, after Muła and Lemire: each 128-bit lane
// spreads twelve bytes over sixteen, gathers the four six-bit fields of every three bytes by
// multiplication, and adds to each field the offset of its range of the alphabet.
__attribute__((target("avx2"))) std::size_t encodeGroupsAVX2(
    const unsigned char* in, std::size_t size, char* out)
{
    // Every load reaches four bytes before the group it encodes, so the first groups go plainly.
    std::size_t done = encodeGroups(in, std::min<std::size_t>(size, 6), out);
    if (done < 6)
        return done;
    out += 8;
    const __m256i spread = _mm256_set_epi8(10, 11, 9, 10, 7, 8, 6, 7, 4, 5, 3, 4, 1, 2, 0, 1, 14, 15, 13, 14,
        11, 12, 10, 11, 8, 9, 7, 8, 5, 6, 4, 5);
    const __m256i offsets = _mm256_setr_epi8(65, 71, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -19, -16, 0, 0,
        65, 71, -4, -4, -4, -4, -4, -4, -4, -4, -4, -4, -19, -16, 0, 0);
    for (; done + 28 <= size; done += 24, out += 32) {
        const __m256i loaded = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + done - 4));
        // The low lane holds bytes done − 4 … done + 11, the high one done + 12 … done + 27.
        const __m256i bytes = _mm256_shuffle_epi8(loaded, spread);
        const __m256i high = _mm256_mulhi_epu16(
            _mm256_and_si256(bytes, _mm256_set1_epi32(0x0FC0FC00)), _mm256_set1_epi32(0x04000040));
        const __m256i low = _mm256_mullo_epi16(
            _mm256_and_si256(bytes, _mm256_set1_epi32(0x003F03F0)), _mm256_set1_epi32(0x01000010));
        const __m256i fields = _mm256_or_si256(high, low);
        __m256i range = _mm256_subs_epu8(fields, _mm256_set1_epi8(51));
        range = _mm256_sub_epi8(range, _mm256_cmpgt_epi8(fields, _mm256_set1_epi8(25)));
        const __m256i text = _mm256_add_epi8(fields, _mm256_shuffle_epi8(offsets, range));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), text);
    }
    return done + encodeGroups(in + done, size - done, out);
}

bool hasAVX2()
{
    static const bool supported = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    return supported;
}
#endif

} // namespace

std::string base64Encoded(std::string_view bytes)
{
    std::string text;
    appendBase64(text, bytes);
    return text;
}

void appendBase64(std::string& text, std::string_view bytes)
{
    text.reserve(text.size() + (bytes.size() + 2) / 3 * 4);
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    // Encoded a slice at a time into a small buffer and appended, so the text is written once,
    // never filled first.
    constexpr std::size_t slice = 3 * 2048;
    char encoded[slice / 3 * 4];
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += slice) {
        const std::size_t whole = std::min(slice, (bytes.size() - i) / 3 * 3);
#if defined(__x86_64__)
        if (hasAVX2())
            encodeGroupsAVX2(in + i, whole, encoded);
        else
#endif
            encodeGroups(in + i, whole, encoded);
        text.append(encoded, whole / 3 * 4);
        if (whole < slice) {
            i += whole;
            break;
        }
    }
    if (const auto left = bytes.size() - i; left > 0) {
        const std::uint32_t group = (in[i] << 16) | (left == 2 ? in[i + 1] << 8 : 0);
        text += alphabet[(group >> 18) & 0x3F];
        text += alphabet[(group >> 12) & 0x3F];
        text += left == 2 ? alphabet[(group >> 6) & 0x3F] : '=';
        text += '=';
    }
}

std::optional<std::string> base64Decoded(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3 + 3);
    std::uint32_t group = 0;
    int sextets = 0;
    for (const char c : text) {
        const auto value = decodingTable[static_cast<unsigned char>(c)];
        if (value == notInAlphabet)
            continue;
        group = (group << 6) | value;
        if (++sextets == 4) {
            bytes.push_back(static_cast<char>(group >> 16));
            bytes.push_back(static_cast<char>(group >> 8));
            bytes.push_back(static_cast<char>(group));
            group = 0;
            sextets = 0;
        }
    }
    // A last group of two or three characters holds one or two bytes; a single character holds none.
    switch (sextets) {
    case 0:
        break;
    case 2:
        bytes.push_back(static_cast<char>(group >> 4));
        break;
    case 3:
        bytes.push_back(static_cast<char>(group >> 10));
        bytes.push_back(static_cast<char>(group >> 2));
        break;
    default:
        return std::nullopt;
    }
    return bytes;
}

std::string base64URLEncoded(std::string_view bytes)
{
    std::string text = base64Encoded(bytes);
    while (!text.empty() && text.back() == '=')
        text.pop_back();
    for (char& c : text) {
        if (c == '+')
            c = '-';
        else if (c == '/')
            c = '_';
    }
    return text;
}

} // namespace vellory
