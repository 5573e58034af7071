#include "support/ToolRun.h"

#include "support/FileContents.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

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

    // The child's end is waited on through a descriptor that becomes readable when it exits, so the
    // wait ends as soon as the program does and the deadline needs no polling.
    ToolResult result;
    const int exited = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    if (exited < 0) {
        ::kill(-child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        std::filesystem::remove(outputPath);
        throw std::runtime_error("cannot wait for " + arguments[0]);
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool ended = false;
    while (!ended) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd watched {exited, POLLIN, 0};
        const int ready = ::poll(&watched, 1, static_cast<int>(std::min<long long>(left.count(), 60'000)));
        ended = ready > 0;
        if (ready < 0 && errno != EINTR)
            break;
    }
    ::close(exited);
    if (!ended)
        ::kill(-child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    if (ended && WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    result.output = readFile(outputPath);
    std::filesystem::remove(outputPath);
    return result;
}

} // namespace vellory::testing
