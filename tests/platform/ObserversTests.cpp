#include "platform/Observers.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

using vellory::Observers;
using vellory::Subscription;

TEST(Observers, notifiesEverySubscriberInOrderUntilItsTokenIsGone)
{
    Observers<int> observers;
    std::string trace;
    auto first = observers.subscribe([&](int value) { trace += "a" + std::to_string(value); });
    std::optional<Subscription> second
        = observers.subscribe([&](int value) { trace += "b" + std::to_string(value); });

    observers.notify(1);
    second.reset();
    observers.notify(2);
    first.reset();
    observers.notify(3);

    EXPECT_EQ(trace, "a1b1a2");
}

TEST(Observers, movedTokenKeepsTheSubscriptionAndAnEmptyTokenDoesNothing)
{
    Observers<> observers;
    int calls = 0;
    Subscription kept;
    {
        auto token = observers.subscribe([&] { ++calls; });
        kept = std::move(token);
        EXPECT_FALSE(token.isActive());
    }
    observers.notify();
    EXPECT_EQ(calls, 1);

    kept = Subscription();
    observers.notify();
    EXPECT_EQ(calls, 1);
}

TEST(Observers, callbackMayUnsubscribeItselfDuringNotify)
{
    Observers<> observers;
    int calls = 0;
    Subscription self;
    self = observers.subscribe([&] {
        ++calls;
        self.reset();
    });
    int laterCalls = 0;
    auto later = observers.subscribe([&] { ++laterCalls; });

    observers.notify();
    observers.notify();

    EXPECT_EQ(calls, 1);
    EXPECT_EQ(laterCalls, 2);
}

TEST(Observers, subscriberRemovedByAnEarlierCallbackIsNotCalledInThatRound)
{
    Observers<> observers;
    std::optional<Subscription> victim;
    int victimCalls = 0;
    auto killer = observers.subscribe([&] { victim.reset(); });
    victim = observers.subscribe([&] { ++victimCalls; });

    observers.notify();

    EXPECT_EQ(victimCalls, 0);
}

TEST(Observers, subscriberAddedDuringNotifyWaitsForTheNextRound)
{
    Observers<> observers;
    std::vector<Subscription> added;
    int addedCalls = 0;
    auto adder = observers.subscribe([&] { added.push_back(observers.subscribe([&] { ++addedCalls; })); });

    observers.notify();
    EXPECT_EQ(addedCalls, 0);
    observers.notify();
    EXPECT_EQ(addedCalls, 1);
}

TEST(Observers, tokenOutlivingThePublisherUnsubscribesSafely)
{
    auto observers = std::make_unique<Observers<>>();
    auto token = observers->subscribe([] {});
    observers.reset();
    token.reset();
    EXPECT_FALSE(token.isActive());
}

TEST(Observers, callbackMayDestroyThePublisherDuringNotify)
{
    // The owner of a publisher may be torn down by one of its observers (a window closing on a
    // change notice); the rest of the round must not touch the freed publisher.
    auto observers = std::make_unique<Observers<>>();
    auto first = observers->subscribe([&] { observers.reset(); });
    auto second = observers->subscribe([] {});

    observers->notify();

    EXPECT_EQ(observers, nullptr);
}
