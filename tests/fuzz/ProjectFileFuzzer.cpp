// Feeds arbitrary bytes to the project file's reader, directly and through a JSONValue tree, and
// writes and reads back whatever it accepts. Besides crashes and sanitizer reports, any difference
// is a finding (tests/support/ProjectFileCheck.h).

#include "support/ProjectFileCheck.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto problem = vellory::testing::checkProjectFile(input);
    if (!problem.empty()) {
        std::fputs(problem.c_str(), stderr);
        std::fputs("\n", stderr);
        std::abort();
    }
    return 0;
}
