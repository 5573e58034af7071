#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <array>
#include <iostream>
#include <string>

namespace {

// A crash child running on a library folder of its own.
class Lane {
public:
    explicit Lane(int rounds)
        : pipe_(::popen((std::string(STORE_CRASH_CHILD) + " '" + folder_.path().string() + "' "
                            + std::to_string(rounds) + " 18")
                            .c_str(),
            "r"))
    {
    }

    // Waits for the child; returns its exit status and what it printed.
    std::pair<int, std::string> finish()
    {
        std::string output;
        if (pipe_ == nullptr)
            return {-1, "could not start " STORE_CRASH_CHILD};
        std::array<char, 4096> buffer;
        while (auto count = std::fread(buffer.data(), 1, buffer.size(), pipe_))
            output.append(buffer.data(), count);
        int status = ::pclose(pipe_);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
    }

private:
    TemporaryFolder folder_;
    FILE* pipe_;
};

} // namespace

// Processes that save the large project through the store are killed with SIGKILL at random
// moments, a few hundred times in all (two children side by side, each bounded to 18 seconds);
// after every kill the project file must be whole, hold one of the versions saved and none older
// than the last save that returned, and no stray ".json" file may appear. Each child checks every
// round itself; see store-crash-child.
TEST(CrashTest, aSaveKilledAtAnyMomentLeavesAWholeSavedVersion)
{
    Lane first(150), second(150);
    for (auto* lane : {&first, &second}) {
        auto [status, output] = lane->finish();
        EXPECT_EQ(status, 0) << output;
        EXPECT_TRUE(output.starts_with("rounds ")) << output;
        std::cout << "[ crash    ] " << output;
    }
}
