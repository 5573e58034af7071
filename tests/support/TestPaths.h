#pragma once

#include <string>

namespace vellory::testing {

// The folder of the tests' fixture files (tests/fixtures), as an absolute path. Only the support
// library is told where it is, so that no other object of the tests names the checkout's folder and
// a second checkout's build finds them in the compiler cache.
const std::string& fixturesFolder();

} // namespace vellory::testing
