#pragma once

#include "assistant/AssistantService.h"
#include "assistant/AssistantTestSupport.h"
#include "assistant/MemorySecretStore.h"
#include "model/tree/ProjectTree.h"
#include "support/TreeBuilders.h"
#include "platform/http/CurlTransport.h"
#include "platform/text/DecimalText.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "store/LibraryStore.h"
#include "store/ProjectOperations.h"
#include "support/FakeAssistantService.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace vellory::testing {

// The assistant's work against the fake service on 127.0.0.1, over the real HTTP client, changing a
// real library store on a temporary library folder. Signed in with 100 credits; the store has an undo
// manager; every message of the failure hook is kept.
struct WorkFixture : ::testing::Test {
    using Answer = FakeAssistantService::Answer;

    static constexpr auto patience = std::chrono::seconds(30);
    static inline const std::string projectID = "prj_test2345";

    WorkFixture()
    {
        secrets->write("key-1", AssistantService::accountKeyName);
        // No repeats after connection failures: the tests that want one script it.
        service = std::make_unique<AssistantService>(queue, store, URL::parse(fake.baseURL()), &defaults,
            secrets, "0.1.0", std::vector<AssistantAPI::Duration> {}, std::make_shared<CurlTransport>(),
            [this] { return now; });
        service->storeAccount(AssistantAccount {.email = "ann@example.com", .credits = 100});
        service->setOnFailure([this](const std::string& message) { failures.push_back(message); });
        store.setUndoManager(undo);
    }

    // Adds the project with the id above; the sections as given.
    void addProject(std::vector<Section> sections, std::vector<CodexEntry> entries = {})
    {
        auto added = project(std::move(sections));
        added.entries = std::move(entries);
        store.library().add(std::move(added));
        // Adding a project is an undo step of its own, which the tests do not look at.
        queue.runPending();
        undo->removeAllActions();
    }

    Project currentProject() const { return *store.findProject(projectID); }
    Block blockNow(const std::string& blockID) const { return *findBlock(currentProject(), blockID); }

    template<class T> TaskResult<T> run(Task<T> task) { return runToEnd(queue, std::move(task), patience); }

    // Starts a task that the test drives on, with the queue, while it waits for the service.
    template<class T> std::shared_ptr<std::optional<TaskResult<T>>> start(Task<T> task)
    {
        auto result = std::make_shared<std::optional<TaskResult<T>>>();
        group.start(std::move(task), std::function<void(TaskResult<T>)>([result](TaskResult<T> ended) {
            result->emplace(std::move(ended));
        }));
        return result;
    }
    template<class T> TaskResult<T> finish(const std::shared_ptr<std::optional<TaskResult<T>>>& result)
    {
        if (!queue.runUntil([&] { return result->has_value(); }, patience))
            throw std::runtime_error("The task did not end in time.");
        return std::move(**result);
    }

    // The message of the failure a task ended with; empty when it did not fail.
    template<class T> static std::string failureOf(TaskResult<T> result)
    {
        try {
            std::move(result).get();
        } catch (const std::exception& error) {
            return error.what();
        }
        return {};
    }

    // Runs the queue until the service has no work left.
    bool settle()
    {
        return queue.runUntil([&] { return service->tasks().empty(); }, patience);
    }

    std::vector<HTTPRequest> requestsTo(const std::string& path) const
    {
        std::vector<HTTPRequest> found;
        for (auto& request : fake.requests()) {
            if (request.path() == "/api" + path)
                found.push_back(std::move(request));
        }
        return found;
    }

    static Answer answer(const std::string& result, std::int64_t charged, std::int64_t balance)
    {
        return Answer::json(200,
            R"({"result":)" + result + R"(,"credits":{"charged":)" + decimalText(charged) + R"(,"balance":)"
                + decimalText(balance) + "}}");
    }
    static Answer refusal(int status, const std::string& code, const std::string& message = "")
    {
        return Answer::json(status, R"({"error":{"code":")" + code + R"(","message":")" + message + R"("}})");
    }

    TemporaryFolder folder;
    FakeAssistantService fake {FakeAssistantService::Security::plain};
    ManualMainQueue queue;
    LibraryStore store {queue, ProjectStorage(folder / "Library")};
    std::shared_ptr<UndoManager> undo = std::make_shared<UndoManager>(queue);
    UserDefaults defaults {folder / "app.vellory.Vellory.json"};
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    Instant now = instantFromSeconds(1'780'000'000);
    std::vector<std::string> failures;
    std::unique_ptr<AssistantService> service;
    // Tasks a test starts itself; they go before the service they use.
    TaskGroup group {queue};
};

} // namespace vellory::testing
