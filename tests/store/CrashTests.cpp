#include "platform/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <array>
#include <string>

namespace {

// Runs a command and returns its exit status and standard output.
std::pair<int, std::string> run(const std::string& command)
{
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return {-1, output};
    std::array<char, 4096> buffer;
    while (auto count = std::fread(buffer.data(), 1, buffer.size(), pipe))
        output.append(buffer.data(), count);
    int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

} // namespace

// A process that saves the large project through the store is killed with SIGKILL at random
// moments, hundreds of times (bounded to 18 seconds); after every kill the project file must be
// whole, hold one of the versions saved and none older than the last save that returned, and
// no stray ".json" file may appear. The child checks each round itself; see store-crash-child.
TEST(CrashTest, aSaveKilledAtAnyMomentLeavesAWholeSavedVersion)
{
    TemporaryFolder folder;
    auto [status, output] = run(std::string(STORE_CRASH_CHILD) + " '" + folder.path().string() + "' 300 18");
    EXPECT_EQ(status, 0) << output;
    EXPECT_TRUE(output.starts_with("rounds ")) << output;
    std::cout << "[ crash    ] " << output;
}
