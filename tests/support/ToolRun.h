#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace vellory::testing {

struct ToolResult {
    int status = -1; // the exit status; -1 when the program was killed or did not end in time
    std::string output; // standard output and standard error together
};

// Runs a program found on PATH with the arguments, in the given folder, and waits at most the
// timeout, killing it then. Throws when the program cannot be started (scripts/setup installs
// every program the tests run).
ToolResult runTool(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
    std::chrono::seconds timeout = std::chrono::seconds(120));

} // namespace vellory::testing
