#pragma once

#include "platform/Observers.h"
#include "platform/Subscription.h"

#include <functional>
#include <utility>

namespace vellory {

// The assistant's observed properties; subscribers are told which one changed, and only when its
// value did (pendingInMemory tells every assignment).
enum class AssistantProperty {
    catalog,
    account,
    isSignedIn,
    running,
    pictureBatches,
    receipts,
    isRefreshing,
    isAwaitingBrowser,
    isFinishingSignIn,
    signInProblem,
    modelID,
    pendingInMemory,
};

// How the assistant's parts tell the screens what changed. Silent once the service goes away: work
// wound down then tells no one.
class AssistantNotices {
public:
    [[nodiscard]] Subscription subscribe(std::function<void(AssistantProperty)> observer)
    {
        return observers_.subscribe(std::move(observer));
    }
    void notify(AssistantProperty property) const
    {
        if (!tearingDown_)
            observers_.notify(property);
    }
    // Sets an observed property, telling observers only when its value changes.
    template<class Value> void assign(Value& field, Value value, AssistantProperty property) const
    {
        if (field == value)
            return;
        field = std::move(value);
        notify(property);
    }
    void tearDown() { tearingDown_ = true; }

private:
    Observers<AssistantProperty> observers_;
    bool tearingDown_ = false;
};

} // namespace vellory
