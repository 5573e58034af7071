// Feeds arbitrary bytes to the HTTP request parser whole, byte by byte and at scattered cuts.
// Besides crashes and sanitizer reports, any difference between the three parses is a finding.

#include "mcp/server/HTTPParseReplay.h"

#include "FuzzFinding.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    auto problem = vellory::testing::checkSplitIndependence(input, size * 0x9E3779B97F4A7C15ull);
    reportFinding(problem);
    return 0;
}
