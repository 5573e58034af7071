/*
 * Checks the encodings by known vectors, by round trips and against a small independent encoder
 * written in the test. Padded Base64 is also read back leniently, while the URL form is checked
 * only when encoding. Random identifiers can only be matched against a pattern and watched for
 * repeats.
 */
#include "platform/Base64.h"
#include "platform/Crypto.h"
#include "platform/UUID.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

using namespace vellory;

TEST(Base64, encodesWithPaddingAndDecodesSkippingWhatIsNotInTheAlphabet)
{
    const std::pair<std::string, std::string> vectors[]
        = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
            {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {std::string("\xFB\xFF\x00", 3), "+/8A"}};
    for (const auto& [bytes, text] : vectors) {
        EXPECT_EQ(base64Encoded(bytes), text);
        EXPECT_EQ(base64Decoded(text), bytes);
    }
    EXPECT_EQ(base64Decoded("Zm9v\r\nYmFy"), "foobar");
    // The '-' is skipped like the spaces and the '!': the decoder does not read it as the URL
    // form's sign for 62.
    EXPECT_EQ(base64Decoded(" Zm 9v-Yg!"), "foob");
    EXPECT_EQ(base64Decoded("Zm9vYg"), "foob");
    EXPECT_EQ(base64Decoded("===="), "");
    // Five symbols leave one over after a group of four, and its 6 bits cannot make a byte, so
    // there is no result.
    EXPECT_FALSE(base64Decoded("Zm9vY"));
    EXPECT_FALSE(base64Decoded("A"));

    std::string all;
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<char>(i));
    EXPECT_EQ(base64Decoded(base64Encoded(all)), all);
}

TEST(Base64, longTextsOfEveryLengthEncodeAsThreeBytesAtATimeDo)
{
    // The long runs go through the wide encoder where the processor has one; every length around its
    // blocks and slices must read the same as the plain encoding and decode back.
    std::string bytes;
    // The product alone repeats every 256 bytes; adding i / 251 breaks that period, so a block
    // taken from the wrong place shows.
    for (std::size_t i = 0; i < 13'000; ++i)
        bytes += static_cast<char>((i * 7919 + i / 251) & 0xFF);
    const auto plain = [](std::string_view in) {
        constexpr std::string_view alphabet
            = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string text;
        for (std::size_t i = 0; i < in.size(); i += 3) {
            // Past the end this gives 0, which fills the last group. For "f" the group is
            // 0x660000, which gives "Zg", and the two symbols made of filler alone become '='.
            const auto byte
                = [&](std::size_t at) { return at < in.size() ? static_cast<unsigned char>(in[at]) : 0u; };
            const std::uint32_t group = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
            text += alphabet[group >> 18];
            text += alphabet[(group >> 12) & 0x3F];
            text += i + 1 < in.size() ? alphabet[(group >> 6) & 0x3F] : '=';
            text += i + 2 < in.size() ? alphabet[group & 0x3F] : '=';
        }
        return text;
    };
    for (std::size_t length :
        {0, 1, 5, 6, 7, 27, 28, 30, 33, 34, 35, 58, 100, 6143, 6144, 6145, 6147, 12'289, 13'000}) {
        const std::string_view in = std::string_view(bytes).substr(0, length);
        // The prefix shows that appendBase64 keeps the text already there; substr(5) skips it
        // before decoding.
        std::string out = "data:";
        appendBase64(out, in);
        EXPECT_EQ(out, "data:" + plain(in)) << length;
        EXPECT_EQ(base64Decoded(out.substr(5)), std::string(in)) << length;
    }
}

TEST(Base64, urlFormReplacesTheTwoSignsAndDropsPadding)
{
    // The 24 bits split into 62, 63, 63 and 62, which plain Base64 writes as "+//+".
    EXPECT_EQ(base64URLEncoded(std::string("\xFB\xFF\xFE", 3)), "-__-");
    EXPECT_EQ(base64URLEncoded("f"), "Zg");
    // RFC 7636 appendix B: the challenge of the example verifier.
    const auto digest = sha256("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk");
    EXPECT_EQ(base64URLEncoded(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size())),
        "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST(UUID, isARandomVersionFourInTheAskedLetterCase)
{
    // The fixed 4 is the version digit, and [89AB] is the variant, whose top two bits are 10.
    const std::regex upper("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    const std::regex lower("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const auto id = randomUUID(LetterCase::upper);
        EXPECT_TRUE(std::regex_match(id, upper)) << id;
        EXPECT_TRUE(std::regex_match(randomUUID(LetterCase::lower), lower));
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 100u);
}
