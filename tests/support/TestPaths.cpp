/*
 * Keeps the path in one string, made on first use and shared by reference.
 */
#include "support/TestPaths.h"

namespace vellory::testing {

const std::string& fixturesFolder()
{
    static const std::string folder = VELLORY_FIXTURES_FOLDER;
    return folder;
}

} // namespace vellory::testing
