#pragma once

#include "assistant/AssistantService.h"
#include "assistant/MemorySecretStore.h"
#include "core/AppModel.h"
#include "editor/blocks/BlockEditorController.h"
#include "model/records/Project.h"
#include "model/tree/ProjectTree.h"
#include "platform/UndoManager.h"
#include "platform/tasks/ManualMainQueue.h"
#include "store/LibraryStore.h"
#include "support/AppTestSupport.h"
#include "support/FakeAssistantService.h"

#include <gtest/gtest.h>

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
    EditorTest();
    ~EditorTest() override;

    // Opens the project (written to the library first) in a new model.
    AppModel& open(const Project& project);

    // Before `open`: the model's assistant is the real service, signed in and talking to a fake
    // service on 127.0.0.1; `open` loads its account (100 credits). Script and hold its answers
    // through the returned service.
    vellory::testing::FakeAssistantService& useFakeAssistant();

    // Runs the main queue (and Qt) until the condition holds, for work on other threads.
    // Waits up to 30 seconds. What a worker hands to Qt's event loop does not wake the main queue,
    // so the queue is waited on in short slices and Qt's events are taken between them.
    bool waitUntil(const std::function<bool()>& condition);

    LibraryStore& store() const;
    std::optional<Project> project() const;
    std::optional<Block> block(const std::string& blockID) const;
    std::string textOf(const std::string& blockID) const;

    // One action of the author's: one task of the main queue, so one undo step.
    void act(const std::function<void()>& action);
    // What the main queue and Qt have waiting.
    void settle();

    apptest::AppHome home;
    ManualMainQueue queue;
    std::shared_ptr<UndoManager> undo;
    std::shared_ptr<MemorySecretStore> secrets;
    std::unique_ptr<vellory::testing::FakeAssistantService> fakeAssistant;
    std::unique_ptr<AppModel> model;
};

} // namespace editortest
