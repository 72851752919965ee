/*
 * Checks that a notification centre delivers each post to the observers of that name in the order
 * they were added, and that it does not keep observers alive. Handlers write to a Listener's
 * received list or to a captured vector, and the expectations read those right after post returns,
 * so delivery has to be finished by then.
 */
#include "Platform/Foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using core::Notification;
using core::NotificationCenter;

namespace {

struct Listener {
    std::vector<std::string> received;
    void onNotification(const Notification& notification)
    {
        std::string text = notification.name;
        // The pointer form of any_cast yields null for an empty object or another type, so a post
        // without a string payload records the bare name instead of throwing.
        if (auto payload = std::any_cast<std::string>(&notification.object))
            text += ":" + *payload;
        received.push_back(text);
    }
};

}

TEST(NotificationCenter, DeliversByNameInOrderWithThePayload)
{
    NotificationCenter center;
    auto first = std::make_shared<Listener>();
    auto second = std::make_shared<Listener>();
    std::vector<std::string> order;
    center.addObserver(first, "a", &Listener::onNotification);
    center.addObserver(second, "a", [&](const Notification&) { order.push_back("second"); });
    center.addObserver(first, "a", [&](const Notification&) { order.push_back("first again"); });
    center.addObserver(second, "b", &Listener::onNotification);

    center.post("a", std::string("tag name"));
    center.post("c");
    EXPECT_EQ(first->received, (std::vector<std::string>{"a:tag name"}));
    EXPECT_EQ(order, (std::vector<std::string>{"second", "first again"}));
    EXPECT_TRUE(second->received.empty());

    center.removeObserver(first.get(), "a");
    center.post("a");
    EXPECT_EQ(first->received.size(), 1u);
    // Removal without a name covers both "a" and "b", so the post of "b" finds nobody.
    center.removeObserver(second.get());
    center.post("b");
    EXPECT_TRUE(second->received.empty());
}

TEST(NotificationCenter, ObserversThatAreGoneOrRemovedDuringDeliveryGetNothing)
{
    NotificationCenter center;
    auto gone = std::make_shared<Listener>();
    std::weak_ptr<Listener> watch = gone;
    center.addObserver(gone, "x", &Listener::onNotification);
    gone.reset();
    EXPECT_TRUE(watch.expired()) << "the centre must not keep its observers alive";

    auto remover = std::make_shared<int>(0);
    auto victim = std::make_shared<Listener>();
    // The remover is registered before the victim, so its handler runs while the same post still
    // has the victim ahead.
    center.addObserver(remover, "x", [&](const Notification&) { center.removeObserver(victim.get()); });
    center.addObserver(victim, "x", &Listener::onNotification);
    center.post("x");
    EXPECT_TRUE(victim->received.empty());
}
