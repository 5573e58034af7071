#include "platform/Base64.h"

#include <array>
#include <cstdint>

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

} // namespace

std::string base64Encoded(std::string_view bytes)
{
    std::string text;
    appendBase64(text, bytes);
    return text;
}

void appendBase64(std::string& text, std::string_view bytes)
{
    const auto start = text.size();
    text.resize(start + (bytes.size() + 2) / 3 * 4);
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    char* out = text.data() + start;
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
        *out++ = alphabet[(group >> 18) & 0x3F];
        *out++ = alphabet[(group >> 12) & 0x3F];
        *out++ = alphabet[(group >> 6) & 0x3F];
        *out++ = alphabet[group & 0x3F];
    }
    if (const auto left = bytes.size() - i; left > 0) {
        const std::uint32_t group = (in[i] << 16) | (left == 2 ? in[i + 1] << 8 : 0);
        *out++ = alphabet[(group >> 18) & 0x3F];
        *out++ = alphabet[(group >> 12) & 0x3F];
        *out++ = left == 2 ? alphabet[(group >> 6) & 0x3F] : '=';
        *out++ = '=';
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
