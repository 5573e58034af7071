#pragma once

#include "platform/Subscription.h"

#include <functional>
#include <memory>
#include <vector>

namespace vellory {

// The callbacks a publisher calls on each change. Main thread only, like its publishers.
//
// A callback may unsubscribe itself or any other while being notified: a callback removed
// during a notification is not called afterwards, and one added during it waits for the next.
// A token may outlive the publisher.
template<typename... Args> class Observers {
public:
    using Callback = std::function<void(Args...)>;

    Observers() = default;
    Observers(const Observers&) = delete;
    Observers& operator=(const Observers&) = delete;

    [[nodiscard]] Subscription subscribe(Callback callback)
    {
        auto slot = std::make_shared<Slot>(Slot {std::move(callback), true});
        state_->slots.push_back(slot);
        return Subscription([weakState = std::weak_ptr<State>(state_), weakSlot = std::weak_ptr<Slot>(slot)] {
            auto state = weakState.lock();
            auto slot = weakSlot.lock();
            if (!state || !slot)
                return;
            slot->active = false;
            std::erase(state->slots, slot);
        });
    }

    void notify(const Args&... args) const
    {
        // A snapshot, so that subscribing or unsubscribing from a callback cannot invalidate the
        // iteration; each slot stays alive until its call has returned.
        auto slots = state_->slots;
        for (const auto& slot : slots) {
            if (slot->active)
                slot->callback(args...);
        }
    }

private:
    struct Slot {
        Callback callback;
        bool active;
    };
    struct State {
        std::vector<std::shared_ptr<Slot>> slots;
    };

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace vellory
