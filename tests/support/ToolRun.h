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

// The command that runs epubcheck on a book. A check lasts a few seconds: the Java machine's quick
// compiler alone and one collector thread do it in a third of the processor time of its defaults.
inline std::vector<std::string> epubcheckCommand(const std::string& book)
{
    return {"java", "-XX:TieredStopAtLevel=1", "-XX:+UseSerialGC", "-jar", "/usr/share/java/epubcheck.jar", book};
}

} // namespace vellory::testing
