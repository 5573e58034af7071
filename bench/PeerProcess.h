#pragma once

// What the server benchmarks share: a main queue run by a thread of its own, and peers (servers,
// load generators, vellory-mcp) run as child processes with their standard output on a pipe.

#include "platform/tasks/ManualMainQueue.h"

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace vellory::bench {

using namespace std::chrono_literals;

// The figures of a run, kept for every repetition (--benchmark_repetitions), so that ratios are
// taken between medians and one disturbed repetition on a shared machine does not decide them.
class Figures {
public:
    void add(const std::string& name, double value) { values_[name].push_back(value); }

    // 0 when there is none.
    double median(const std::string& name) const
    {
        auto found = values_.find(name);
        if (found == values_.end() || found->second.empty())
            return 0;
        auto values = found->second;
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }
    double ratio(const std::string& a, const std::string& b) const
    {
        double below = median(b);
        return below > 0 ? median(a) / below : 0.0;
    }

private:
    std::map<std::string, std::vector<double>> values_;
};

// A main queue run by a thread of its own, as the application's event loop runs it.
class PumpedQueue {
public:
    PumpedQueue()
        : pump_([this] {
            while (running_)
                queue.waitAndRunPending(10ms);
        })
    {
    }
    ~PumpedQueue()
    {
        running_ = false;
        pump_.join();
    }

    // Runs the function on the main queue and waits for it.
    template<class F> void onMain(F function)
    {
        std::atomic<bool> done = false;
        queue.post([&] {
            function();
            done = true;
        });
        while (!done)
            std::this_thread::sleep_for(1ms);
    }

    ManualMainQueue queue;

private:
    std::atomic<bool> running_ = true;
    std::thread pump_;
};

// A child process with its standard output read through a pipe, and its standard input on one
// when asked for.
struct Child {
    pid_t pid = -1;
    int output = -1;
    int input = -1;
    std::string pending;

    // With `withInput`, the child's standard input is a pipe written by writeLine; the extra
    // variables are added to this process's environment.
    static Child spawn(const std::vector<std::string>& arguments, bool withInput = false,
        const std::vector<std::string>& extraEnvironment = {})
    {
        int outputEnds[2], inputEnds[2] = {-1, -1};
        if (::pipe(outputEnds) != 0 || (withInput && ::pipe(inputEnds) != 0))
            throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, outputEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, outputEnds[0]);
        if (withInput) {
            posix_spawn_file_actions_adddup2(&actions, inputEnds[0], STDIN_FILENO);
            posix_spawn_file_actions_addclose(&actions, inputEnds[1]);
        }
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        std::vector<std::string> environment(extraEnvironment);
        for (char** variable = environ; *variable; ++variable)
            environment.emplace_back(*variable);
        std::vector<char*> envp;
        for (std::string& variable : environment)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        Child child;
        if (posix_spawnp(&child.pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            throw std::runtime_error("cannot start " + arguments[0]);
        posix_spawn_file_actions_destroy(&actions);
        ::close(outputEnds[1]);
        child.output = outputEnds[0];
        if (withInput) {
            ::close(inputEnds[0]);
            child.input = inputEnds[1];
        }
        return child;
    }

    void writeLine(std::string_view line)
    {
        std::string bytes = std::string(line) + "\n";
        for (std::string_view rest = bytes; !rest.empty();) {
            ssize_t written = ::write(input, rest.data(), rest.size());
            if (written <= 0)
                throw std::runtime_error("the child stopped reading");
            rest.remove_prefix(static_cast<std::size_t>(written));
        }
    }

    std::string readAll()
    {
        std::string text;
        char buffer[4096];
        for (ssize_t count; (count = ::read(output, buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(count));
        return text;
    }

    // The next line of the child's output, without its line feed; empty at its end.
    std::string readLine()
    {
        for (;;) {
            if (auto end = pending.find('\n'); end != std::string::npos) {
                std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                return line;
            }
            char buffer[65536];
            ssize_t count = ::read(output, buffer, sizeof buffer);
            if (count <= 0)
                return std::exchange(pending, {});
            pending.append(buffer, static_cast<std::size_t>(count));
        }
    }

    // Ends the child; returns the processor time it used (user and system).
    std::chrono::microseconds stop()
    {
        if (input >= 0)
            ::close(std::exchange(input, -1));
        std::chrono::microseconds used {};
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            rusage usage {};
            ::wait4(pid, nullptr, 0, &usage);
            ::close(output);
            pid = -1;
            used = std::chrono::seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                + std::chrono::microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
        }
        return used;
    }
};

} // namespace vellory::bench
