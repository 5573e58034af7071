#pragma once

#include "platform/Observers.h"
#include "platform/tasks/MainQueue.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vellory {

// A window's undo and redo stacks of named steps. Main thread only.
//
// Everything registered during one task of the main queue forms one step, named by the last
// action name set in it; explicit groups nest inside that step, and a step whose explicit group
// is still open at the end of its task stays open until the group ends. A step registered while
// undoing becomes the redo step, and one registered while redoing becomes the undo step, so an
// action that re-registers its own inverse makes undo and redo alternate; that inverse step keeps
// the name of the step it reverses, whatever names its actions set.
//
// A step may be registered with a coalescing key: while it is the newest step, later changes
// under the same key join it instead of making steps of their own (a burst of typing is one step).
// Since the step's first action already puts back what was there before the burst, the later ones
// are not kept. The step stops taking changes when another step is registered, on undo or redo, on
// endCoalescing, and when no change under its key came for its pause.
//
// Owners that must notice it going away (the store) hold it through std::weak_ptr; it keeps
// nothing of its registrants alive beyond the actions themselves.
class UndoManager {
public:
    using Action = std::function<void()>;

    struct Coalescing {
        std::string key;
        MainQueue::Clock::duration pause;
    };

    explicit UndoManager(MainQueue& queue);
    UndoManager(const UndoManager&) = delete;
    UndoManager& operator=(const UndoManager&) = delete;

    // Registers the action that reverses what was just done.
    void registerUndo(Action action);
    // Registers the action that `makeAction` gives, named `name`, as a step taking later changes
    // under the same key; or, when the newest step still takes them, lets it take this one and
    // makes no action. Returns whether a step was registered.
    template<class MakeAction>
    bool registerCoalescing(Coalescing coalescing, std::string name, MakeAction&& makeAction)
    {
        if (joinCoalescing(coalescing.key))
            return false;
        registerCoalescingUndo(makeAction(), std::move(coalescing), std::move(name));
        return true;
    }
    // The newest step takes no more changes under its key.
    void endCoalescing() { coalescing_.reset(); }
    // Names the step being built; outside a step, and while undoing or redoing, it does nothing.
    void setActionName(std::string name);

    // Ends the step the current task is building, so that what the task registers next is a step
    // of its own: for an action that makes two named steps at once. Nothing happens inside an
    // explicit group, while undoing or redoing, or when no step is being built.
    void closeStep();

    void beginUndoGrouping();
    // Throws std::logic_error without a matching beginUndoGrouping.
    void endUndoGrouping();

    bool canUndo() const;
    bool canRedo() const;
    // While undo() or redo() runs the actions of a step.
    bool isUndoing() const { return mode_ == Mode::undoing; }
    bool isRedoing() const { return mode_ == Mode::redoing; }
    std::string undoActionName() const;
    std::string redoActionName() const;

    // Closes the step of the current task first, so that it is the one undone. Calling either
    // while undoing or redoing, or inside an explicit group, throws std::logic_error.
    void undo();
    void redo();

    void removeAllActions();

    // How many steps each stack keeps, the oldest dropped first; 0 keeps every step.
    void setLevelsOfUndo(std::size_t levels);

    // Called whenever what the Undo and Redo menu items show may have changed.
    [[nodiscard]] Subscription subscribe(std::function<void()> callback);

private:
    enum class Mode { normal, undoing, redoing };
    struct Step {
        std::string name;
        std::vector<Action> actions;
        // Set while every action of the step came under this key.
        std::optional<std::string> coalescingKey {};
    };
    // The newest step's key while it takes changes, and until when.
    struct OpenCoalescing {
        std::string key;
        MainQueue::Clock::duration pause;
        MainQueue::Clock::time_point lastChange;
    };

    bool joinCoalescing(const std::string& key);
    void registerCoalescingUndo(Action action, Coalescing coalescing, std::string name);

    void openTaskStep();
    void closeStepAtEndOfTask();
    void closeTaskStep();
    void perform(std::deque<Step>& from, std::deque<Step>& to, Mode mode);
    void push(std::deque<Step>& stack, Step step);
    bool hasOpenTaskStep() const;

    MainQueue& queue_;
    std::deque<Step> undoStack_;
    std::deque<Step> redoStack_;
    // The step being built: by the current task in normal mode, by undo() or redo() otherwise.
    std::optional<Step> open_;
    int groupingLevel_ = 0;
    Mode mode_ = Mode::normal;
    bool closeScheduled_ = false;
    std::size_t levels_ = 0;
    std::optional<OpenCoalescing> coalescing_;
    Observers<> observers_;
    // The end-of-task callback may outlive this object; it checks this first.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

} // namespace vellory
