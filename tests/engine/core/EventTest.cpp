// Multicast events: order, and changes to the subscriber list while raising.

#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Event;
using engine::EventHandle;

// Each handler tags its entry with its own letter, so the one vector shows both the call order and
// the arguments each of them got.
TEST(EventTest, HandlersRunInSubscriptionOrderWithArguments) {
    Event<int, std::string> e;
    std::vector<std::string> seen;
    e.Subscribe([&](int n, std::string s) { seen.push_back("a" + std::to_string(n) + s); });
    e.Subscribe([&](int n, std::string s) { seen.push_back("b" + std::to_string(n) + s); });
    e.Invoke(1, "x");
    EXPECT_EQ(seen, (std::vector<std::string>{"a1x", "b1x"}));
}

TEST(EventTest, ChangesDuringARaiseAreSafe) {
    Event<> e;
    std::vector<std::string> seen;
    // The handles exist before any Subscribe because the first handler captures them by reference;
    // they are filled in below, before Invoke runs it.
    EventHandle second, third;
    // First handler removes the second, adds a new one, and removes itself.
    EventHandle first;
    first = e.Subscribe([&] {
        seen.push_back("first");
        e.Unsubscribe(second);
        e.Subscribe([&] { seen.push_back("added"); });
        e.Unsubscribe(first);
    });
    second = e.Subscribe([&] { seen.push_back("second"); });
    third = e.Subscribe([&] { seen.push_back("third"); });

    e.Invoke();
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "third"}))
        << "a removed handler is not called later in the same raise; an added one waits";
    seen.clear();
    // The first handler removed itself, so nothing subscribes another "added" here and the count
    // settles at 2.
    e.Invoke();
    EXPECT_EQ(seen, (std::vector<std::string>{"third", "added"}));
    EXPECT_EQ(e.Count(), 2u);
}

TEST(EventTest, UnsubscribeAllByOwnerAndNestedRaise) {
    Event<int> e;
    int owner = 0;
    std::vector<int> seen;
    e.Subscribe([&](int v) { seen.push_back(v); }, &owner);
    e.Subscribe([&](int v) {
        seen.push_back(v * 10);
        // The test on v ends the recursion: Invoke(1) records 1 and 10, then the inner Invoke(2)
        // records 2 and 20 and raises no further.
        if (v == 1) e.Invoke(2);  // raising from inside a handler
    });
    e.Invoke(1);
    EXPECT_EQ(seen, (std::vector<int>{1, 10, 2, 20})) << "a nested raise runs to its end inside the handler";
    e.UnsubscribeAll(&owner);
    seen.clear();
    e.Invoke(3);
    EXPECT_EQ(seen, (std::vector<int>{30}));
}

TEST(EventTest, MemberFunctionSubscription) {
    struct Counter {
        int total = 0;
        void Add(int v) { total += v; }
    } c;
    Event<int> e;
    // The object pointer also acts as the owner key, so UnsubscribeAll(&c) finds this handler; the
    // total stays at 4 + 5 and the 100 never arrives.
    e.Subscribe(&c, &Counter::Add);
    e.Invoke(4);
    e.Invoke(5);
    e.UnsubscribeAll(&c);
    e.Invoke(100);
    EXPECT_EQ(c.total, 9);
}
