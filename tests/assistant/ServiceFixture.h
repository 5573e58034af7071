#pragma once

#include "assistant/AssistantService.h"
#include "assistant/AssistantTestSupport.h"
#include "assistant/MemorySecretStore.h"
#include "platform/UserDefaults.h"
#include "store/LibraryStore.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace vellory::testing {

// An assistant service over a library in memory, defaults in a temporary folder, secrets in memory,
// a scripted transport and a wall clock the test sets.
struct ServiceFixture : ::testing::Test {
    std::unique_ptr<AssistantService> makeService(std::optional<std::string> base = "https://svc.example/api")
    {
        return std::make_unique<AssistantService>(queue, store, base ? URL::parse(*base) : std::nullopt,
            &defaults, secrets, "0.1.0", AssistantAPI::defaultRetryDelays(), transport,
            [this] { return now; });
    }

    void storeKey(const std::string& key) { secrets->write(key, AssistantService::accountKeyName); }

    // Runs the queue until the task has ended (the fake clock moves only when a test advances it).
    bool finish(const TaskHandle& task)
    {
        return queue.runUntil([&] { return !task.isRunning(); }, std::chrono::seconds(5));
    }

    static std::string accountJSON(std::int64_t credits, const std::string& email = "ann@example.com")
    {
        return AssistantAccount {.email = email, .credits = credits}.toJSON().compactText();
    }

    static std::string catalogJSON(const AssistantCatalog& catalog = AssistantCatalog::builtIn())
    {
        return catalog.toJSON().compactText();
    }

    TemporaryFolder folder;
    ManualMainQueue queue;
    LibraryStore store {queue, std::vector<Project> {}};
    UserDefaults defaults {folder / "app.vellory.Vellory.json"};
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    std::shared_ptr<ScriptedTransport> transport = std::make_shared<ScriptedTransport>();
    Instant now = instantFromSeconds(1'780'000'000);
};

} // namespace vellory::testing
