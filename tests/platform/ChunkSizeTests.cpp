#include "platform/http/ChunkSize.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace vellory {
namespace {

// The one reading of a chunk-size line, for the server's requests and the bridge's answers.
TEST(ChunkSize, isHexDigitsBeforeAnyExtension)
{
    const struct {
        std::string_view line;
        std::optional<std::int64_t> size;
    } cases[] = {
        {"0", 0},
        {"1a", 26},
        {"1A;name=value", 26},
        {" 5\t", 5},
        {"7fffffffffffffff", INT64_MAX},
        {"", std::nullopt},
        {";name", std::nullopt},
        {"-0", std::nullopt},
        {"+5", std::nullopt},
        {"0x5", std::nullopt},
        {"5 5", std::nullopt},
        {"g", std::nullopt},
        {"8000000000000000", std::nullopt},
    };
    for (const auto& [line, size] : cases)
        EXPECT_EQ(http::chunkSize(line), size) << line;
}

} // namespace
} // namespace vellory
