// Feeds arbitrary bytes to the project file's reader, directly and through a JSONValue tree, and
// writes and reads back whatever it accepts. Besides crashes and sanitizer reports, any difference
// is a finding (tests/support/ProjectFileCheck.h).

#include "support/ProjectFileCheck.h"

#include "FuzzFinding.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto problem = vellory::testing::checkProjectFile(input);
    reportFinding(problem);
    return 0;
}
