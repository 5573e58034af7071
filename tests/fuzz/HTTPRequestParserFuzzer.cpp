// Feeds arbitrary bytes to the HTTP request parser whole, byte by byte and at scattered cuts.
// Besides crashes and sanitizer reports, any difference between the three parses is a finding.

#include "mcp/server/HTTPParseReplay.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    auto problem = vellory::testing::checkSplitIndependence(input, size * 0x9E3779B97F4A7C15ull);
    if (!problem.empty()) {
        std::fputs(problem.c_str(), stderr);
        std::fputs("\n", stderr);
        std::abort();
    }
    return 0;
}
