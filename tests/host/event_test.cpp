#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/behaviour.h"
#include "host/core/event.h"
#include "host/core/world.h"

namespace duorun {
namespace {

// Logs id * 100 + v from Hear and the negative of that from Other, so one number tells who was
// called, through which method and with what value: id 2 hearing 5 logs 205.
struct Listener {
    std::vector<int>* log;
    int id;
    void Hear(int v) { log->push_back(id * 100 + v); }
    void Other(int v) { log->push_back(-(id * 100 + v)); }
};

TEST(Event, RaisesInSubscriptionOrderAndRemovesTheMostRecentMatch) {
    std::vector<int> log;
    Listener a{&log, 1}, b{&log, 2};
    Event<int> e;
    e.Add(&a, &Listener::Hear);
    e.Add(&b, &Listener::Hear);
    e.Add(&a, &Listener::Hear);
    e.Add(&a, &Listener::Other);
    e.Raise(5);
    EXPECT_EQ(log, (std::vector<int>{105, 205, 105, -105}));

    log.clear();
    // Of a's two Hear subscriptions the one behind b goes, so a is still called before b: 101,
    // 201. Taking the first one instead would log 201, 101.
    EXPECT_TRUE(e.Remove(&a, &Listener::Hear));
    e.Raise(1);
    EXPECT_EQ(log, (std::vector<int>{101, 201, -101})) << "the later duplicate went";
    EXPECT_FALSE(e.Remove(&b, &Listener::Other));
}

TEST(Event, RaiseWalksTheListAsItStoodWhenItBegan) {
    Event<> e;
    std::vector<std::string> log;
    int key1 = 0, key2 = 0, key3 = 0;
    e.Add(&key1, [&] {
        log.push_back("first");
        // The lambda goes on using its captures after dropping its own subscription, so the raise
        // has to keep the callable alive until it returns.
        e.Remove(&key1);  // itself
        e.Remove(&key2);  // someone later in the list: still called in this raise
        e.Add(&key3, [&] { log.push_back("added"); });
    });
    e.Add(&key2, [&] { log.push_back("second"); });
    e.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    log.clear();
    e.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"added"}));
}

TEST(Event, ReRaiseDuringARaiseSeesTheListAtItsOwnStart) {
    Event<int> e;
    std::vector<int> log;
    int k1 = 0, k2 = 0;
    e.Add(&k1, [&](int depth) {
        log.push_back(depth);
        // k1 logs 0 and raises again before k2 has heard 0. The inner raise runs to its end with 1
        // and 11, and the outer one then resumes with 10.
        if (depth == 0) e.Raise(1);
    });
    e.Add(&k2, [&](int depth) { log.push_back(10 + depth); });
    e.Raise(0);
    EXPECT_EQ(log, (std::vector<int>{0, 1, 11, 10}));
}

class Subscriber : public Behaviour {
public:
    int calls = 0;
    void Hear() { ++calls; }
};

TEST(Event, NeverCallsIntoADestroyedSubscriber) {
    World world;
    Event<> e;
    Subscriber& s = world.CreateObject("s").AddComponent<Subscriber>();
    e.Add(&s, &Subscriber::Hear);
    e.Raise();
    EXPECT_EQ(s.calls, 1);
    world.Destroy(&s.GetGameObject());
    // Destruction takes effect at the end of a step; without this one the subscriber would still
    // exist at the next raise.
    world.Step(0.1f);
    e.Raise();  // would touch freed memory if called; ASan watches
    SUCCEED();
}

// Counts its calls outside itself, so that a call into it after it is gone shows.
class CountingSubscriber : public Behaviour {
public:
    int* calls = nullptr;
    void Hear() { ++*calls; }
};

TEST(Event, ADestroyedOwnersSubscriptionIsSkipped) {
    World world;
    Event<> e;
    int calls = 0;
    CountingSubscriber& s = world.CreateObject("s").AddComponent<CountingSubscriber>();
    s.calls = &calls;
    e.Add(&s, &CountingSubscriber::Hear);
    // A lambda under the behaviour's address must go silent with it too. Hear adds 1 and the
    // lambda 10, which makes 11, and a later call to either would change that.
    e.Add(&s, [&calls] { calls += 10; });
    e.Raise();
    EXPECT_EQ(calls, 11);
    world.Destroy(&s.GetGameObject());
    world.Step(0.1f);
    e.Raise();
    EXPECT_EQ(calls, 11);
}

// Past a few dozen subscribers removals go through an index: the same rules must hold.
TEST(Event, LongListsKeepOrderAndRemoveTheMostRecentMatch) {
    std::vector<int> log;
    std::vector<Listener> listeners;
    for (int i = 0; i < 60; ++i) listeners.push_back({&log, i});
    Event<int> e;
    // Subscribing starts once the vector is full, as growing it could move the listeners away from
    // the addresses used as keys.
    for (Listener& l : listeners) e.Add(&l, &Listener::Hear);
    e.Add(&listeners[5], &Listener::Hear);  // a second subscription of 5, the most recent
    e.Add(&listeners[5], &Listener::Other);
    for (int i = 0; i < 60; i += 2) {
        if (i == 4) continue;
        EXPECT_TRUE(e.Remove(&listeners[static_cast<std::size_t>(i)], &Listener::Hear));
    }
    EXPECT_TRUE(e.Remove(&listeners[5], &Listener::Hear));
    EXPECT_FALSE(e.Remove(&listeners[0], &Listener::Hear)) << "already removed";
    // 62 subscriptions, less 29 even listeners (30 without 4), less the second Hear of 5, leave
    // 32.
    EXPECT_EQ(e.Count(), 32u);
    e.Raise(1);
    std::vector<int> expected;
    for (int i = 1; i < 60; ++i)
        if (i % 2 == 1 || i == 4) expected.push_back(i * 100 + 1);
    expected.push_back(-501);
    EXPECT_EQ(log, expected);
    // Removing during a raise: the raise still sees the list as it began.
    log.clear();
    Event<int> during;
    for (Listener& l : listeners) during.Add(&l, &Listener::Hear);
    during.Add(&log, [&](int) {
        for (Listener& l : listeners) during.Remove(&l, &Listener::Hear);
    });
    for (Listener& l : listeners) during.Add(&l, &Listener::Other);
    during.Raise(0);
    EXPECT_EQ(log.size(), 120u);
    log.clear();
    during.Raise(0);
    EXPECT_EQ(log.size(), 60u) << "only the Other subscriptions are left";
}

// A long list whose subscribers come and go, as a level's parts do: each subscription goes in
// where a removed one left room in the index, and removals still take the most recent match.
TEST(Event, LongListsWhoseSubscribersComeAndGoKeepOrderAndMatches) {
    std::vector<int> log;
    std::vector<Listener> listeners;
    for (int i = 0; i < 50; ++i) listeners.push_back({&log, i});
    Event<int> e;
    for (Listener& l : listeners) e.Add(&l, &Listener::Hear);
    for (int round = 0; round < 6; ++round)
        for (int i = 10; i < 20; ++i) {
            Listener& l = listeners[static_cast<std::size_t>(i)];
            EXPECT_TRUE(e.Remove(&l, &Listener::Hear));
            e.Add(&l, round % 2 == 0 ? &Listener::Other : &Listener::Hear);
            if (round % 2 == 0) e.Add(&l, &Listener::Hear);
            if (round % 2 == 1) {
                EXPECT_TRUE(e.Remove(&l, &Listener::Other));
            }
        }
    // Each of 10..19 now holds one Hear, added last; the rest their first.
    EXPECT_EQ(e.Count(), 50u);
    e.Raise(1);
    std::vector<int> expected;
    for (int i = 0; i < 50; ++i)
        if (i < 10 || i >= 20) expected.push_back(i * 100 + 1);
    for (int i = 10; i < 20; ++i) expected.push_back(i * 100 + 1);
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(e.Remove(&listeners[12], &Listener::Other));
    EXPECT_TRUE(e.Remove(&listeners[12], &Listener::Hear));
    EXPECT_FALSE(e.Remove(&listeners[12], &Listener::Hear));
}

TEST(Event, EmptyRaiseDoesNothingAndClearDropsAll) {
    Event<> e;
    e.Raise();
    int n = 0, k = 0;
    e.Add(&k, [&] { ++n; });
    e.Clear();
    e.Raise();
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(e.Empty());
}

// A behaviour that subscribes a lambda under its own address, as game code does.
struct LambdaSubscriber : Behaviour {
    int* calls = nullptr;
    void Subscribe(Event<>& e) {
        e.Add(this, [this] { ++*calls; });
    }
};

TEST(Event, ALambdaKeyedByABehaviourIsSkippedOnceTheBehaviourIsGone) {
    World world;
    Event<> e;
    int calls = 0;
    auto& s = world.CreateObject("s").AddComponent<LambdaSubscriber>();
    s.calls = &calls;
    s.Subscribe(e);
    e.Raise();
    world.Destroy(&s.GetGameObject());
    world.Step(0.1f);
    e.Raise();  // the lambda reads the freed behaviour if called; ASan watches too
    EXPECT_EQ(calls, 1);
}

struct FirstBase {
    virtual ~FirstBase() = default;
    int padding = 0;
};
struct SecondBase {
    virtual ~SecondBase() = default;
    virtual void Hear() = 0;
};
struct Derived : FirstBase, SecondBase {
    int calls = 0;
    void Hear() override { ++calls; }
};

TEST(Event, ASubscriberRemovesItselfThroughAnyOfItsBases) {
    Derived d;
    Event<> e;
    e.Add(&d, &Derived::Hear);
    e.Add(&d, [&d] { ++d.calls; });
    SecondBase* base = &d;
    ASSERT_NE(static_cast<const void*>(base), static_cast<const void*>(&d));
    // The address given here differs from the one used in Add, so a plain comparison would find no
    // match; both have to lead to the same whole object.
    EXPECT_TRUE(e.Remove(base, &Derived::Hear));
    // Without a method the address alone is enough, which is how a lambda can be removed.
    EXPECT_TRUE(e.Remove(base));
    e.Raise();
    EXPECT_EQ(d.calls, 0);
    EXPECT_TRUE(e.Empty());
}

}  // namespace
}  // namespace duorun
