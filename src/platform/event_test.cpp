/*
 * Checks that listeners can add and remove entries of the very event that is calling them.
 */
#include "platform/event.h"

#include <gtest/gtest.h>

using platform::Event;

TEST(EventTest, ListenersMayChangeTheListWhileItIsInvoked) {
    Event<int> event;
    std::vector<std::string> calls;
    int selfId = 0, otherId = 0;
    // The id exists only once AddListener has returned, so the listener captures it by reference.
    selfId = event.AddListener([&](int) {
        calls.push_back("self");
        event.RemoveListener(selfId);
    });
    event.AddListener([&](int) {
        calls.push_back("remover");
        event.RemoveListener(otherId);
        event.AddListener([&](int) { calls.push_back("added"); });
    });
    otherId = event.AddListener([&](int) { calls.push_back("other"); });
    event.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "remover"}));
    calls.clear();
    event.Invoke(2);
    // The remover adds another listener in this call too, but that one waits for the next, so
    // "added" appears once.
    EXPECT_EQ(calls, (std::vector<std::string>{"remover", "added"}));
    event.RemoveAllListeners();
    calls.clear();
    event.Invoke(3);
    EXPECT_TRUE(calls.empty());
}
