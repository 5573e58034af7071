/*
 * Checks a link against the browser rules, then spawns xdg-open and leaves a detached thread to
 * wait for it, so the caller gets its answer without waiting for the program to end.
 */
#include "platform/http/OpenInBrowser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace vellory {

bool isBrowserLink(const URL& url)
{
    const auto scheme = url.scheme();
    if (!url.host() || url.hasUserInfo())
        return false;
    return scheme == "https" || (scheme == "http" && url.isLoopback());
}

bool openInBrowser(const URL& url)
{
    if (!isBrowserLink(url))
        return false;
    std::string program = "xdg-open";
    std::string link = url.text();
    // The array points into program and link, so both have to stay alive and unchanged until the
    // spawn has returned.
    char* arguments[] = {program.data(), link.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, "xdg-open", nullptr, nullptr, arguments, environ) != 0)
        return false;
    // xdg-open may wait for the browser; nobody waits for it, but its exit is collected.
    std::thread([child] {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    }).detach();
    return true;
}

} // namespace vellory
