/*
 * Collects inverse actions into steps and runs a step backwards to undo or redo it. In normal
 * mode, registered actions gather in open_ until the current task of the queue ends, and the step
 * then moves to undoStack_. While undoing or redoing, open_ instead collects what the running
 * actions register, which becomes the step for the opposite stack. groupingLevel_ is 0 without an
 * open step, 1 for the step itself and higher inside explicit groups.
 */
#include "platform/UndoManager.h"

#include <stdexcept>

namespace vellory {

UndoManager::UndoManager(MainQueue& queue)
    : queue_(queue)
{
}

void UndoManager::registerUndo(Action action)
{
    if (!action)
        throw std::invalid_argument("UndoManager::registerUndo needs an action");
    // Any registration ends the running coalescing; registerCoalescingUndo sets it again
    // afterwards when it starts a step.
    coalescing_.reset();
    // During undo or redo the action belongs to the inverse step. The redo stack must survive, and
    // perform notifies once at the end.
    if (mode_ != Mode::normal) {
        open_->actions.push_back(std::move(action));
        return;
    }
    if (groupingLevel_ == 0)
        openTaskStep();
    // With another action added, the step is no longer just the coalesced change, so later changes
    // must not join it.
    open_->coalescingKey.reset();
    open_->actions.push_back(std::move(action));
    redoStack_.clear();
    observers_.notify();
}

// Tells whether a change belongs to the newest step under the same key. It registers nothing, and
// on success only restarts the pause.
bool UndoManager::joinCoalescing(const std::string& key)
{
    if (mode_ != Mode::normal || !coalescing_ || coalescing_->key != key)
        return false;
    const auto now = queue_.now();
    // The pause counts from the last change, not the first: with a pause of 10, changes at 0, 9
    // and 18 join, but one at 28 does not.
    if (now - coalescing_->lastChange >= coalescing_->pause) {
        coalescing_.reset();
        return false;
    }
    // The step is still being built in this task, or is the newest on the stack.
    const Step* newest = hasOpenTaskStep() ? &*open_ : (undoStack_.empty() ? nullptr : &undoStack_.back());
    if (!newest || newest->coalescingKey != key) {
        coalescing_.reset();
        return false;
    }
    coalescing_->lastChange = now;
    return true;
}

void UndoManager::registerCoalescingUndo(Action action, Coalescing coalescing, std::string name)
{
    // Worked out before registering, because afterwards the open step holds an action. A change
    // inside an explicit group or an already started step does not begin coalescing.
    const bool startsStep = mode_ == Mode::normal && !hasOpenTaskStep() && groupingLevel_ <= 1;
    registerUndo(std::move(action));
    setActionName(std::move(name));
    if (!startsStep)
        return;
    // Set only now, since registerUndo clears both the step's key and coalescing_.
    open_->coalescingKey = coalescing.key;
    coalescing_ = OpenCoalescing {std::move(coalescing.key), coalescing.pause, queue_.now()};
}

void UndoManager::setActionName(std::string name)
{
    // An inverse keeps the name of the step it reverses: its actions run in reverse order, so the
    // last name they set would be the step's first action's, not the name the author saw.
    if (!open_ || mode_ != Mode::normal)
        return;
    open_->name = std::move(name);
    observers_.notify();
}

void UndoManager::beginUndoGrouping()
{
    if (groupingLevel_ == 0)
        openTaskStep();
    // The outermost group goes from 0 to 2, because opening the step has already set level 1.
    ++groupingLevel_;
}

void UndoManager::endUndoGrouping()
{
    // Level 1 is the step of the task (or of undo/redo), which only its owner closes.
    if (groupingLevel_ <= 1)
        throw std::logic_error("UndoManager::endUndoGrouping without a matching beginUndoGrouping");
    --groupingLevel_;
    // The close scheduled earlier may have run and been skipped while the group was open, so
    // another is asked for.
    if (groupingLevel_ == 1 && mode_ == Mode::normal)
        closeStepAtEndOfTask();
}

bool UndoManager::hasOpenTaskStep() const
{
    // An open step without actions does not count, nor does the inverse being built during undo or
    // redo.
    return mode_ == Mode::normal && open_ && !open_->actions.empty();
}

bool UndoManager::canUndo() const
{
    return hasOpenTaskStep() || !undoStack_.empty();
}

bool UndoManager::canRedo() const
{
    return !redoStack_.empty();
}

std::string UndoManager::undoActionName() const
{
    if (hasOpenTaskStep())
        return open_->name;
    return undoStack_.empty() ? std::string() : undoStack_.back().name;
}

std::string UndoManager::redoActionName() const
{
    return redoStack_.empty() ? std::string() : redoStack_.back().name;
}

void UndoManager::closeStep()
{
    // Ends the step before the task does, so the next registration starts a new one. Does nothing
    // inside an explicit group.
    if (mode_ == Mode::normal && groupingLevel_ == 1)
        closeTaskStep();
}

void UndoManager::undo()
{
    if (mode_ != Mode::normal)
        throw std::logic_error("UndoManager::undo called while undoing or redoing");
    if (groupingLevel_ > 1)
        throw std::logic_error("UndoManager::undo called inside an undo group");
    // Changes made earlier in this same task become a finished step first, and are then the ones
    // undone.
    if (groupingLevel_ == 1)
        closeTaskStep();
    coalescing_.reset();
    if (!undoStack_.empty())
        perform(undoStack_, redoStack_, Mode::undoing);
}

void UndoManager::redo()
{
    if (mode_ != Mode::normal)
        throw std::logic_error("UndoManager::redo called while undoing or redoing");
    if (groupingLevel_ > 1)
        throw std::logic_error("UndoManager::redo called inside an undo group");
    if (groupingLevel_ == 1)
        closeTaskStep();
    coalescing_.reset();
    if (!redoStack_.empty())
        perform(redoStack_, undoStack_, Mode::redoing);
}

void UndoManager::removeAllActions()
{
    undoStack_.clear();
    redoStack_.clear();
    coalescing_.reset();
    if (mode_ == Mode::normal) {
        open_.reset();
        groupingLevel_ = 0;
    } else {
        // perform still needs open_ when the running actions return, so it is emptied but kept.
        open_->actions.clear();
    }
    observers_.notify();
}

void UndoManager::setLevelsOfUndo(std::size_t levels)
{
    levels_ = levels;
    // 0 means no limit. Otherwise the oldest steps go first: a limit of 2 turns A, B, C into B, C.
    if (levels_ == 0)
        return;
    bool trimmed = undoStack_.size() > levels_ || redoStack_.size() > levels_;
    while (undoStack_.size() > levels_)
        undoStack_.pop_front();
    while (redoStack_.size() > levels_)
        redoStack_.pop_front();
    if (trimmed)
        observers_.notify();
}

Subscription UndoManager::subscribe(std::function<void()> callback)
{
    return observers_.subscribe(std::move(callback));
}

void UndoManager::openTaskStep()
{
    open_ = Step {};
    groupingLevel_ = 1;
    closeStepAtEndOfTask();
}

void UndoManager::closeStepAtEndOfTask()
{
    if (closeScheduled_)
        return;
    closeScheduled_ = true;
    // The queue may run this after the manager is gone; the expired weak pointer shows that before
    // any member is touched.
    queue_.atEndOfTask([this, lifetime = std::weak_ptr<int>(lifetime_)] {
        if (!lifetime.lock())
            return;
        closeScheduled_ = false;
        // An explicit group still open spans tasks; its endUndoGrouping schedules the close.
        if (mode_ == Mode::normal && groupingLevel_ == 1)
            closeTaskStep();
    });
}

void UndoManager::closeTaskStep()
{
    // No notification is needed here: canUndo and undoActionName already counted the open step.
    auto step = std::move(*open_);
    open_.reset();
    groupingLevel_ = 0;
    if (!step.actions.empty())
        push(undoStack_, std::move(step));
}

void UndoManager::perform(std::deque<Step>& from, std::deque<Step>& to, Mode mode)
{
    // Taken off its stack before any action runs. Actions registered as A, B run as B, A, so their
    // inverses are collected in that order and a redo runs them as A, B again.
    auto step = std::move(from.back());
    from.pop_back();
    open_ = Step {step.name, {}};
    groupingLevel_ = 1;
    mode_ = mode;
    auto finish = [&] {
        auto inverse = std::move(*open_);
        open_.reset();
        groupingLevel_ = 0;
        mode_ = Mode::normal;
        if (!inverse.actions.empty())
            push(to, std::move(inverse));
        observers_.notify();
    };
    try {
        for (auto action = step.actions.rbegin(); action != step.actions.rend(); ++action)
            (*action)();
    } catch (...) {
        // What was reversed before the failure can still be re-done; the rest of the step is lost.
        finish();
        throw;
    }
    finish();
}

void UndoManager::push(std::deque<Step>& stack, Step step)
{
    stack.push_back(std::move(step));
    if (levels_ != 0 && stack.size() > levels_)
        stack.pop_front();
}

} // namespace vellory
