#pragma once

#include "app/AppTestSupport.h"
#include "assistant/AssistantService.h"
#include "assistant/MemorySecretStore.h"
#include "editor/BlockEditorController.h"
#include "model/records/Project.h"
#include "model/tree/ProjectTree.h"
#include "platform/tasks/ManualMainQueue.h"
#include "platform/UndoManager.h"
#include "shell/app/AppModel.h"
#include "store/LibraryStore.h"
#include "support/FakeAssistantService.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace editortest {

using namespace vellory;
using namespace vellory::app;
using namespace std::chrono_literals;

// The editor on a real store in a private home, driven by a manual main queue with a fake clock:
// every timer of the store, the typing path and the controller runs only when a test lets it.
// The window's undo manager is there; the assistant's key lives in memory.
class EditorTest : public ::testing::Test {
protected:
    // Opens the project (written to the library first) in a new model.
    AppModel& open(const Project& project)
    {
        home.addProjects({project});
        model = std::make_unique<AppModel>(queue, home.defaults(), secrets);
        model->store().setUndoManager(undo);
        model->setProjectID(project.id);
        if (fakeAssistant)
            model->assistant().storeAccount(AssistantAccount {.email = "ann@example.com", .credits = 100});
        settle();
        undo->removeAllActions();
        return *model;
    }

    // Before `open`: the model's assistant is the real service, signed in and talking to a fake
    // service on 127.0.0.1; `open` loads its account (100 credits). Script and hold its answers
    // through the returned service.
    vellory::testing::FakeAssistantService& useFakeAssistant()
    {
        fakeAssistant = std::make_unique<vellory::testing::FakeAssistantService>(
            vellory::testing::FakeAssistantService::Security::plain);
        home.environment().set("VELLORY_SERVICE_URL", fakeAssistant->baseURL());
        secrets->write("key-1", AssistantService::accountKeyName);
        return *fakeAssistant;
    }

    // Runs the main queue (and Qt) until the condition holds, for work on other threads.
    // Waits up to 30 seconds. What a worker hands to Qt's event loop does not wake the main queue,
    // so the queue is waited on in short slices and Qt's events are taken between them.
    bool waitUntil(const std::function<bool()>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        const auto check = [&] {
            QCoreApplication::processEvents();
            return condition();
        };
        while (!queue.runUntil(check, std::chrono::milliseconds(10)))
            if (std::chrono::steady_clock::now() >= deadline)
                return check();
        return true;
    }

    LibraryStore& store() const { return model->store(); }
    std::optional<Project> project() const { return store().findProject(model->projectID()); }
    std::optional<Block> block(const std::string& blockID) const
    {
        auto current = project();
        return current ? findBlock(*current, blockID) : std::nullopt;
    }
    std::string textOf(const std::string& blockID) const { return block(blockID)->text.str(); }

    // One action of the author's: one task of the main queue, so one undo step.
    void act(const std::function<void()>& action)
    {
        queue.post(action);
        queue.runPending();
    }
    // What the main queue and Qt have waiting.
    void settle()
    {
        for (int pass = 0; pass < 3; ++pass) {
            QCoreApplication::processEvents();
            queue.post([] {});
            queue.runPending();
        }
    }

    apptest::AppHome home;
    ManualMainQueue queue;
    std::shared_ptr<UndoManager> undo = std::make_shared<UndoManager>(queue);
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    std::unique_ptr<vellory::testing::FakeAssistantService> fakeAssistant;
    std::unique_ptr<AppModel> model;
};

} // namespace editortest
