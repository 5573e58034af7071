/*
 * Checks hashing against fixed digests, and random output by properties that hold whatever values
 * come out: range, coverage and difference between two draws. The raw digest is tied to the hex
 * form by its first and last byte. The tests share no state, so they can run in any order.
 */
#include "platform/Crypto.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <vector>

using namespace vellory;

TEST(Crypto, sha256MatchesTheStandardTestVectors)
{
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
        "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    const auto digest = sha256("abc");
    EXPECT_EQ(digest.front(), 0xba);
    EXPECT_EQ(digest.back(), 0xad);
    // Bytes, not C strings: a NUL is hashed like any other byte.
    EXPECT_NE(sha256Hex(std::string_view("abc\0", 4)), sha256Hex("abc"));
}

TEST(Crypto, secureRandomBelowStaysInRangeAndReachesEveryValue)
{
    // With seven equally likely values, 2000 draws miss a given one with chance (6/7)^2000, so a
    // missing value cannot be put down to bad luck.
    std::set<std::uint32_t> seen;
    for (int i = 0; i < 2000; ++i) {
        const auto value = secureRandomBelow(7);
        ASSERT_LT(value, 7u);
        seen.insert(value);
    }
    EXPECT_EQ(seen.size(), 7u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(secureRandomBelow(1), 0u);
        // This bound fits only once into 32 bits, so a generator that rejects the uneven remainder
        // must retry nearly half of its draws.
        EXPECT_LT(secureRandomBelow(0x80000001u), 0x80000001u);
    }
    EXPECT_THROW(secureRandomBelow(0), std::invalid_argument);
}

TEST(Crypto, secureRandomBytesFillTheWholeBuffer)
{
    std::vector<std::uint8_t> a(4096, 0);
    std::vector<std::uint8_t> b(4096, 0);
    secureRandomBytes(a);
    secureRandomBytes(b);
    EXPECT_NE(a, b);
    // An unfilled tail would stay zero; 64 random zero bytes happen with negligible chance.
    EXPECT_FALSE(std::all_of(a.end() - 64, a.end(), [](std::uint8_t x) { return x == 0; }));
    // An empty buffer is a valid request and must not throw.
    secureRandomBytes({});
}

TEST(Crypto, constantTimeEqualComparesContentAndLength)
{
    EXPECT_TRUE(constantTimeEqual("token", "token"));
    EXPECT_TRUE(constantTimeEqual("", ""));
    EXPECT_FALSE(constantTimeEqual("token", "tokeN"));
    EXPECT_FALSE(constantTimeEqual("token", "token2"));
    EXPECT_FALSE(constantTimeEqual("token2", "token"));
    EXPECT_FALSE(constantTimeEqual("", "x"));
}
