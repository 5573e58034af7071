#include "platform/UndoManager.h"
#include "platform/tasks/ManualMainQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

using vellory::ManualMainQueue;
using vellory::UndoManager;

namespace {

// A document with one value whose every change registers its inverse, the way the store's
// restore step does, so undo and redo alternate through one routine.
class UndoManagerTest : public ::testing::Test {
protected:
    void set(int newValue, const std::string& name)
    {
        int old = value;
        value = newValue;
        undo.registerUndo([this, old, name] { set(old, name); });
        undo.setActionName(name);
    }

    // Runs the function as one task of the main queue, as a menu command or a request would.
    template<typename Function> void inTask(Function function)
    {
        queue.post(function);
        queue.runPending();
    }

    ManualMainQueue queue;
    UndoManager undo {queue};
    int value = 0;
};

} // namespace

TEST_F(UndoManagerTest, stepRegisteredWhileUndoingBecomesRedoAndWhileRedoingBecomesUndo)
{
    inTask([&] { set(1, "Set One"); });
    inTask([&] { set(2, "Set Two"); });

    inTask([&] { undo.undo(); });
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(undo.canRedo());
    EXPECT_EQ(undo.redoActionName(), "Set Two");
    EXPECT_EQ(undo.undoActionName(), "Set One");

    inTask([&] { undo.undo(); });
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(undo.canUndo());

    inTask([&] { undo.redo(); });
    inTask([&] { undo.redo(); });
    EXPECT_EQ(value, 2);
    EXPECT_FALSE(undo.canRedo());
    EXPECT_EQ(undo.undoActionName(), "Set Two");

    inTask([&] { undo.undo(); });
    EXPECT_EQ(value, 1);
}

TEST_F(UndoManagerTest, newRegistrationClearsRedoButRedoingDoesNot)
{
    inTask([&] { set(1, "Set One"); });
    inTask([&] { set(2, "Set Two"); });
    inTask([&] { undo.undo(); });
    inTask([&] { undo.undo(); });
    inTask([&] { undo.redo(); });
    EXPECT_TRUE(undo.canRedo()) << "redoing one step keeps the next";

    inTask([&] { set(5, "Set Five"); });
    EXPECT_FALSE(undo.canRedo());
    EXPECT_EQ(undo.redoActionName(), "");
    inTask([&] { undo.undo(); });
    EXPECT_EQ(value, 1);
}

TEST_F(UndoManagerTest, everythingRegisteredInOneTaskIsOneStepUndoneInReverseOrder)
{
    std::string trace;
    inTask([&] {
        undo.registerUndo([&] { trace += "first"; });
        undo.setActionName("Early Name");
        undo.registerUndo([&] { trace += "second,"; });
        undo.setActionName("Move Section");
    });
    inTask([&] { undo.registerUndo([&] { trace += "other task"; }); });

    inTask([&] { undo.undo(); });
    EXPECT_EQ(trace, "other task");
    trace.clear();
    EXPECT_EQ(undo.undoActionName(), "Move Section");
    inTask([&] { undo.undo(); });
    EXPECT_EQ(trace, "second,first");
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(UndoManagerTest, closingTheStepSplitsOneTaskIntoTwoStepsButNeverAGroup)
{
    inTask([&] {
        set(1, "New Entry");
        undo.closeStep();
        set(2, "Link Entry");
    });
    EXPECT_EQ(undo.undoActionName(), "Link Entry");
    inTask([&] { undo.undo(); });
    EXPECT_EQ(value, 1);
    EXPECT_EQ(undo.undoActionName(), "New Entry");
    inTask([&] { undo.undo(); });
    EXPECT_EQ(value, 0);

    inTask([&] {
        undo.beginUndoGrouping();
        set(3, "Grouped");
        undo.closeStep();
        set(4, "Grouped");
        undo.endUndoGrouping();
    });
    inTask([&] { undo.undo(); });
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(UndoManagerTest, undoingAGroupCollectsWhatItsActionsRegisterIntoOneRedoStep)
{
    int other = 0;
    std::function<void(int)> setOther = [&](int newValue) {
        int old = other;
        other = newValue;
        undo.registerUndo([&setOther, old] { setOther(old); });
    };
    inTask([&] {
        set(1, "Set Both");
        setOther(10);
    });

    inTask([&] { undo.undo(); });
    EXPECT_EQ(value, 0);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(undo.redoActionName(), "Set Both");

    inTask([&] { undo.redo(); });
    EXPECT_EQ(value, 1);
    EXPECT_EQ(other, 10);
    EXPECT_FALSE(undo.canRedo());
}

TEST_F(UndoManagerTest, inverseStepKeepsTheNameOfTheStepItReversesWhateverItsActionsName)
{
    int other = 0;
    // Each change re-registers its inverse under its own name, as the store's changes do; undone in
    // reverse order, the first change's name would be set last.
    std::function<void(int)> setOther = [&](int newValue) {
        int old = other;
        other = newValue;
        undo.registerUndo([&setOther, old] { setOther(old); });
        undo.setActionName("Edit Block");
    };
    inTask([&] {
        setOther(10);
        set(1, "New Blocks");
    });
    EXPECT_EQ(undo.undoActionName(), "New Blocks");

    for (int round = 0; round < 2; ++round) {
        inTask([&] { undo.undo(); });
        EXPECT_EQ(undo.redoActionName(), "New Blocks");
        inTask([&] { undo.redo(); });
        EXPECT_EQ(undo.undoActionName(), "New Blocks");
    }
    EXPECT_EQ(value, 1);
    EXPECT_EQ(other, 10);
}

TEST_F(UndoManagerTest, stepOfTheRunningTaskCanBeUndoneInThatTask)
{
    inTask([&] {
        set(1, "Set One");
        EXPECT_TRUE(undo.canUndo());
        EXPECT_EQ(undo.undoActionName(), "Set One");
        undo.undo();
        EXPECT_EQ(value, 0);
        EXPECT_EQ(undo.redoActionName(), "Set One");
    });
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(UndoManagerTest, nestedExplicitGroupsFormOneStepEvenAcrossTasks)
{
    std::string trace;
    inTask([&] {
        undo.beginUndoGrouping();
        undo.registerUndo([&] { trace += "a"; });
        undo.beginUndoGrouping();
        undo.registerUndo([&] { trace += "b"; });
    });
    inTask([&] {
        undo.registerUndo([&] { trace += "c"; });
        undo.endUndoGrouping();
        undo.setActionName("Drag");
    });
    inTask([&] {
        EXPECT_THROW(undo.undo(), std::logic_error) << "a group is still open";
        undo.endUndoGrouping();
    });

    EXPECT_EQ(undo.undoActionName(), "Drag");
    inTask([&] { undo.undo(); });
    EXPECT_EQ(trace, "cba");
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(UndoManagerTest, groupingMistakesAndEmptyGroups)
{
    inTask([&] { EXPECT_THROW(undo.endUndoGrouping(), std::logic_error); });
    inTask([&] {
        undo.beginUndoGrouping();
        undo.setActionName("Nothing");
        undo.endUndoGrouping();
    });
    EXPECT_FALSE(undo.canUndo()) << "an empty group leaves no step";
    EXPECT_THROW(undo.registerUndo(nullptr), std::invalid_argument);
}

TEST_F(UndoManagerTest, levelsOfUndoDropTheOldestSteps)
{
    undo.setLevelsOfUndo(2);
    for (int step = 1; step <= 4; ++step)
        inTask([&] { set(step, "Set " + std::to_string(step)); });

    inTask([&] { undo.undo(); });
    inTask([&] { undo.undo(); });
    EXPECT_EQ(value, 2);
    EXPECT_FALSE(undo.canUndo());

    undo.setLevelsOfUndo(1);
    EXPECT_EQ(undo.redoActionName(), "Set 3") << "lowering the cap trims the redo stack too";
    inTask([&] { undo.redo(); });
    EXPECT_FALSE(undo.canRedo());

    undo.setLevelsOfUndo(0);
    for (int step = 0; step < 50; ++step)
        inTask([&] { set(step, "Set"); });
    int undone = 0;
    while (undo.canUndo()) {
        inTask([&] { undo.undo(); });
        ++undone;
    }
    EXPECT_EQ(undone, 51);
}

TEST_F(UndoManagerTest, removeAllActionsEmptiesBothStacksAndTheOpenStep)
{
    inTask([&] { set(1, "Set One"); });
    inTask([&] { set(2, "Set Two"); });
    inTask([&] { undo.undo(); });
    inTask([&] {
        set(3, "Set Three");
        undo.removeAllActions();
    });
    EXPECT_FALSE(undo.canUndo());
    EXPECT_FALSE(undo.canRedo());
    EXPECT_EQ(undo.undoActionName(), "");
}

TEST_F(UndoManagerTest, actionThatThrowsLeavesTheManagerUsable)
{
    inTask([&] { set(1, "Set One"); });
    inTask([&] {
        undo.registerUndo([] { throw std::runtime_error("disk gone"); });
        set(2, "Set Two");
    });

    inTask([&] { EXPECT_THROW(undo.undo(), std::runtime_error); });
    EXPECT_EQ(value, 1) << "the actions before the failing one ran";
    EXPECT_EQ(undo.redoActionName(), "Set Two");

    inTask([&] { set(7, "Set Seven"); });
    inTask([&] { undo.undo(); });
    EXPECT_EQ(value, 1);
}

TEST_F(UndoManagerTest, observersHearRegistrationsUndoAndRedo)
{
    int notices = 0;
    auto token = undo.subscribe([&] { ++notices; });
    inTask([&] { set(1, "Set One"); });
    EXPECT_GE(notices, 1);
    notices = 0;
    inTask([&] { undo.undo(); });
    EXPECT_EQ(notices, 1) << "one notice for the whole undo, not one per re-registration";
    inTask([&] { undo.redo(); });
    EXPECT_EQ(notices, 2);
}

TEST(UndoManager, mayBeDestroyedWhileItsStepIsStillOpen)
{
    ManualMainQueue queue;
    std::weak_ptr<UndoManager> weak;
    queue.post([&] {
        auto undo = std::make_shared<UndoManager>(queue);
        weak = undo;
        undo->registerUndo([] {});
    });
    queue.runPending();
    EXPECT_TRUE(weak.expired());
}

namespace {

// Typing-like changes: each keystroke a task of its own, registered under a key; the first of a
// burst makes the step that puts back what was there before it.
class CoalescingTest : public UndoManagerTest {
protected:
    void type(int newValue, const std::string& key = "field")
    {
        queue.advance(std::chrono::milliseconds(100));
        inTask([&] {
            const int old = value;
            value = newValue;
            undo.registerCoalescing({key, std::chrono::seconds(2)}, "Typing",
                [&] { return [this, old] { set(old, "Typing"); }; });
        });
    }

    int steps()
    {
        int count = 0;
        while (undo.canUndo()) {
            undo.undo();
            ++count;
        }
        return count;
    }
};

TEST_F(CoalescingTest, aBurstUnderOneKeyIsOneStepUntilSomethingEndsIt)
{
    struct Case {
        const char* name;
        std::function<void()> between;
        int steps;
    };
    const Case cases[] = {
        {"nothing", [] {}, 1},
        {"a shorter pause", [&] { queue.advance(std::chrono::milliseconds(1800)); }, 1},
        {"the pause", [&] { queue.advance(std::chrono::seconds(2)); }, 2},
        {"endCoalescing", [&] { undo.endCoalescing(); }, 2},
        {"another key", [&] { type(7, "other"); }, 3},
        {"another step", [&] { inTask([&] { set(9, "Set"); }); }, 3},
        {"an undo", [&] { undo.undo(); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        undo.removeAllActions();
        value = 0;
        type(1);
        type(2);
        c.between();
        type(3);
        type(4);
        EXPECT_EQ(value, 4);
        EXPECT_EQ(steps(), c.steps);
        EXPECT_EQ(value, 0) << "undoing every step puts back what was there before the first keystroke";
    }
}

TEST_F(CoalescingTest, theStepKeepsOnlyItsFirstActionAndRedoesToTheLastValue)
{
    type(1);
    type(2);
    type(3);
    undo.undo();
    EXPECT_EQ(value, 0);
    undo.redo();
    EXPECT_EQ(value, 3);
    EXPECT_EQ(undo.undoActionName(), "Typing");
}

} // namespace
