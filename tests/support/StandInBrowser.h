#pragma once

#include "support/EnvironmentOverride.h"
#include "support/FileContents.h"
#include "support/TemporaryFolder.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace vellory::testing {

// An xdg-open first in PATH, for as long as this lives, that writes down each argument it was
// given, one per line.
class StandInBrowser {
public:
    StandInBrowser()
    {
        const auto part = (folder_ / "opened.part").string(), done = (folder_ / "opened").string();
        writeFile(folder_ / "xdg-open",
            "#!/bin/sh\nfor argument in \"$@\"; do printf '%s\\n' \"$argument\"; done > \"" + part
                + "\"\nmv \"" + part + "\" \"" + done + "\"\n");
        std::filesystem::permissions(folder_ / "xdg-open", std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        environment_.set("PATH", folder_.path().string() + ":" + (path ? path : "/usr/bin:/bin"));
    }

    // What the stand-in was given the last time it ran; empty when it did not run within five seconds.
    std::string opened()
    {
        const auto done = folder_ / "opened";
        for (int i = 0; i < 500 && !std::filesystem::exists(done); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        auto text = readFile(done);
        std::filesystem::remove(done);
        return text;
    }

    bool ran() const { return std::filesystem::exists(folder_ / "opened"); }

private:
    TemporaryFolder folder_;
    EnvironmentOverride environment_;
};

} // namespace vellory::testing
