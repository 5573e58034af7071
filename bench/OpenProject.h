#pragma once

// The fixture of the application's benchmarks: a private home (settings, runtime folder and
// library in a temporary folder) and a project saved in that library, open in the application's model.

#include "core/AppModel.h"
#include "core/VelloryApplication.h"
#include "model/records/Project.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "store/LibraryStore.h"
#include "store/ProjectStorage.h"
#include "support/EnvironmentOverride.h"
#include "support/TemporaryFolder.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace benchkit {

// Settings, runtime folder and library in a temporary folder, and no MCP port of the machine's.
struct PrivateHome {
    TemporaryFolder folder;
    vellory::testing::EnvironmentOverride environment;

    PrivateHome()
    {
        std::filesystem::create_directory(folder / "runtime");
        environment.set("XDG_CONFIG_HOME", (folder / "config").string());
        environment.set("XDG_RUNTIME_DIR", (folder / "runtime").string());
        environment.set("VELLORY_LIBRARY", library().string());
        environment.set("VELLORY_MCP_PORT", "0");
    }
    std::filesystem::path library() const { return folder / "library"; }
};

// A project in the private library and the model open on it. A benchmark's fixture derives from
// it and calls open() once its project is made; what it adds goes before the model at exit.
struct OpenProject {
    PrivateHome home;
    std::unique_ptr<vellory::UserDefaults> defaults;
    std::unique_ptr<vellory::app::AppModel> model;
    std::shared_ptr<vellory::UndoManager> undo;

    struct With {
        // The window's undo manager on the store, as the editor has it.
        bool undo = false;
        // Whether the model opens the project, as when the author chose it.
        bool select = true;
        // Runs on the settings before the model reads them.
        std::function<void(vellory::UserDefaults&)> settings = nullptr;
    };

    // The library's folders, made.
    vellory::ProjectStorage storage() const
    {
        vellory::ProjectStorage storage(home.library());
        storage.createFolders();
        return storage;
    }

    // Saves the project in the library, then opens the settings and the model.
    void open(const vellory::Project& project, const With& with)
    {
        storage().save(project);
        defaults = std::make_unique<vellory::UserDefaults>(vellory::UserDefaults::standardPath());
        if (with.settings)
            with.settings(*defaults);
        auto& queue = vellory::app::VelloryApplication::instance()->mainQueue();
        model = std::make_unique<vellory::app::AppModel>(queue, *defaults);
        if (with.undo) {
            undo = std::make_shared<vellory::UndoManager>(queue);
            model->store().setUndoManager(undo);
        }
        if (with.select)
            model->setProjectID(project.id);
    }
    void open(const vellory::Project& project) { open(project, With {}); }

    vellory::LibraryStore& store() const { return model->store(); }
};

} // namespace benchkit
