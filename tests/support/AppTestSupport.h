#pragma once

#include "core/AppModel.h"
#include "core/VelloryApplication.h"
#include "model/records/Project.h"
#include "platform/UserDefaults.h"
#include "store/ProjectStorage.h"
#include "support/EnvironmentOverride.h"
#include "support/FileContents.h"
#include "support/TemporaryFolder.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace apptest {

using namespace vellory;
using namespace vellory::app;

inline MainQueue& mainQueue()
{
    return VelloryApplication::instance()->mainQueue();
}

// A private home for one test: preferences, library and runtime folders of its own, and the
// environment variables the application reads pointed at them.
class AppHome {
public:
    AppHome()
    {
        std::filesystem::create_directory(folder_ / "runtime");
        std::filesystem::permissions(folder_ / "runtime", std::filesystem::perms::owner_all);
        environment_.set("XDG_CONFIG_HOME", (folder_ / "config").string());
        environment_.set("XDG_DATA_HOME", (folder_ / "data").string());
        environment_.set("XDG_RUNTIME_DIR", (folder_ / "runtime").string());
        environment_.set("VELLORY_LIBRARY", library().string());
        // Any free port: tests run beside each other and beside a Vellory of the machine's user.
        environment_.set("VELLORY_MCP_PORT", "0");
    }

    std::filesystem::path library() const { return folder_ / "library"; }
    const std::filesystem::path& path() const { return folder_.path(); }
    vellory::testing::EnvironmentOverride& environment() { return environment_; }

    // Writes projects into the library, for a model made afterwards to open.
    void addProjects(const std::vector<Project>& projects)
    {
        ProjectStorage storage(library());
        storage.createFolders();
        for (const auto& project : projects)
            storage.save(project);
    }

    UserDefaults& defaults()
    {
        if (!defaults_)
            defaults_ = std::make_unique<UserDefaults>(UserDefaults::standardPath());
        return *defaults_;
    }

    std::unique_ptr<AppModel> makeModel() { return std::make_unique<AppModel>(mainQueue(), defaults()); }

private:
    TemporaryFolder folder_;
    vellory::testing::EnvironmentOverride environment_;
    std::unique_ptr<UserDefaults> defaults_;
};

} // namespace apptest
