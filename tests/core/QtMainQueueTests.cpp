/*
 * Runs the main queue against a live Qt event loop. The first test clicks a button whose handler
 * makes two store changes and expects undo to take them back together, click by click. The second
 * posts from another thread, schedules delayed tasks and cancels one, then lets the event loop
 * turn until the results are in.
 */
#include "store/EntryOperations.h"
#include "store/LibraryStore.h"
#include "store/SampleData.h"
#include "store/SectionOperations.h"
#include "support/AppTestSupport.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include <atomic>
#include <thread>

using namespace apptest;

TEST(QtMainQueue, oneClickIsOneUndoStepAndTheNextClickAnother)
{
    AppHome home;
    home.addProjects({SampleData::project()});
    auto model = home.makeModel();
    auto undo = std::make_shared<UndoManager>(mainQueue());
    auto& store = model->store();
    store.setUndoManager(undo);
    const auto projectID = *model->projectID();

    QPushButton button(QStringLiteral("Add"));
    QObject::connect(&button, &QPushButton::clicked, [&] {
        store.sections().create(projectID, std::nullopt, std::nullopt, {});
        store.entries().create(projectID, {.kind = EntryKind::theme});
    });
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    // Reads the project from the store anew at each call, so the counts follow both clicks and
    // undos.
    auto counts = [&] {
        const auto& project = store.projects()[0];
        return std::pair(project.sections.size(), project.entries.size());
    };
    const auto before = counts();

    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(counts(), std::pair(before.first + 2, before.second + 2));

    undo->undo();
    EXPECT_EQ(counts(), std::pair(before.first + 1, before.second + 1)) << "both changes of the second click";
    // The step left over holds a new section and then a new entry, and it carries the name of the
    // later change.
    EXPECT_EQ(undo->undoActionName(), "New Entry");
    undo->undo();
    EXPECT_EQ(counts(), before);
    EXPECT_FALSE(undo->canUndo());
}

TEST(QtMainQueue, runsPostsFromAnyThreadAndDelayedTasksUnlessCancelled)
{
    auto& queue = mainQueue();
    std::atomic<int> posted = 0;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            queue.post([&] { ++posted; });
    });
    // After the join the 100 posts have been made, so the wait below is only for the main thread
    // to run them.
    worker.join();

    bool ran = false;
    bool cancelledRan = false;
    queue.postAfter(std::chrono::milliseconds(20), [&] { ran = true; });
    auto cancelled = queue.postAfter(std::chrono::milliseconds(10), [&] { cancelledRan = true; });
    EXPECT_TRUE(cancelled.isScheduled());
    cancelled.cancel();
    EXPECT_FALSE(cancelled.isScheduled());

    EXPECT_TRUE(QTest::qWaitFor([&] { return posted == 100 && ran; }, 2000));
    // The cancelled task was due at 10 ms, before the one that ran at 20 ms; the extra wait gives
    // a late run time to show itself.
    QTest::qWait(20);
    EXPECT_FALSE(cancelledRan);

    bool endOfTask = false;
    queue.atEndOfTask([&] { endOfTask = true; });
    EXPECT_FALSE(endOfTask) << "outside any event it waits for a task of its own";
    EXPECT_TRUE(QTest::qWaitFor([&] { return endOfTask; }, 2000));
}
