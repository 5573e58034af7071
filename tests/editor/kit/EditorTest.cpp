/*
 * Sets up a model over a private home and drives it by hand. A test that wants the fake assistant
 * asks for it first, then calls open, which builds the model that the lookups read through. After
 * that, act runs a change as a queue task, and settle or waitUntil lets the follow-up work finish
 * before the test looks at the result.
 */
#include "editor/kit/EditorTest.h"

#include <QCoreApplication>

#include <chrono>

namespace editortest {

EditorTest::EditorTest()
    : undo(std::make_shared<UndoManager>(queue))
    , secrets(std::make_shared<MemorySecretStore>())
{
}

EditorTest::~EditorTest() = default;

AppModel& EditorTest::open(const Project& project)
{
    home.addProjects({project});
    model = std::make_unique<AppModel>(queue, home.defaults(), secrets);
    model->store().setUndoManager(undo);
    model->setProjectID(project.id);
    if (fakeAssistant)
        model->assistant().storeAccount(AssistantAccount {.email = "ann@example.com", .credits = 100});
    settle();
    // Drops any step recorded while opening, so a test's first undo takes back its own change.
    undo->removeAllActions();
    return *model;
}

vellory::testing::FakeAssistantService& EditorTest::useFakeAssistant()
{
    fakeAssistant = std::make_unique<vellory::testing::FakeAssistantService>(
        vellory::testing::FakeAssistantService::Security::plain);
    home.environment().set("VELLORY_SERVICE_URL", fakeAssistant->baseURL());
    secrets->write("key-1", AssistantService::accountKeyName);
    return *fakeAssistant;
}

bool EditorTest::waitUntil(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    const auto check = [&] {
        QCoreApplication::processEvents();
        return condition();
    };
    // The deadline runs on real time, not the queue's clock. Once it has passed, one last check
    // decides the result, so a condition that has just come true still counts.
    while (!queue.runUntil(check, std::chrono::milliseconds(10)))
        if (std::chrono::steady_clock::now() >= deadline)
            return check();
    return true;
}

LibraryStore& EditorTest::store() const
{
    return model->store();
}

std::optional<Project> EditorTest::project() const
{
    return store().findProject(model->projectID());
}

std::optional<Block> EditorTest::block(const std::string& blockID) const
{
    auto current = project();
    return current ? findBlock(*current, blockID) : std::nullopt;
}

std::string EditorTest::textOf(const std::string& blockID) const
{
    // The block must exist in the open project.
    return std::string(block(blockID)->text.str());
}

void EditorTest::act(const std::function<void()>& action)
{
    queue.post(action);
    queue.runPending();
}

void EditorTest::settle()
{
    // Qt events can post queue tasks and those tasks can post Qt events, so the two are drained in
    // turn; a chain longer than three rounds needs another call.
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::processEvents();
        queue.post([] {});
        queue.runPending();
    }
}

} // namespace editortest
