#include "support/ToolRun.h"

#include "support/FileContents.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

extern char** environ;

namespace vellory::testing {

ToolResult runTool(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
    std::chrono::seconds timeout)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    // The output goes to a file of its own, never a fixed name: runs of other suites (and other
    // checkouts) share the temporary folder.
    std::string outputPath = (std::filesystem::temp_directory_path() / "vellory-tool-XXXXXX").string();
    const int output = ::mkostemp(outputPath.data(), O_CLOEXEC);
    if (output < 0)
        throw std::runtime_error("cannot make a file for the output of " + arguments[0]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output, STDERR_FILENO);
    // Its own process group, so a program that starts helpers (a browser, an office suite) is
    // stopped with all of them.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t child = 0;
    const int error = posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(output);
    if (error != 0) {
        std::filesystem::remove(outputPath);
        throw std::runtime_error("cannot run " + arguments[0] + " (scripts/setup installs it)");
    }

    ToolResult result;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (true) {
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child) {
            if (WIFEXITED(status))
                result.status = WEXITSTATUS(status);
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(-child, SIGKILL);
            ::waitpid(child, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    result.output = readFile(outputPath);
    std::filesystem::remove(outputPath);
    return result;
}

} // namespace vellory::testing
