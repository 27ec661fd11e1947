/*
 * Checks how drag events on a panel reach registered receivers and how the panel derives its
 * screen factor. Receivers register through static calls, and a panel's OnDrag then passes the
 * event on to them. Each test makes its own World before it uses these static calls.
 */
#include <gtest/gtest.h>

#include <vector>

#include "host/core/world.h"
#include "host/ui/screen_input.h"
#include "runner/ui_events_broadcast.h"

namespace duorun {
namespace {

struct Receiver : IEventReciever {
    Receiver(std::vector<int>* l, int i, bool leave = false) : log(l), id(i), leaveOnDrag(leave) {}
    std::vector<int>* log;
    int id;
    bool leaveOnDrag;
    void OnBeginDrag(const PointerEventData&) override {}
    // Logs before leaving, so the call in which a receiver unregisters still counts.
    void OnDrag(const PointerEventData&) override {
        log->push_back(id);
        if (leaveOnDrag) UIEventsBroadcast::UnRegisterReciever(this);
    }
    void OnEndDrag(const PointerEventData&) override {}
};

TEST(UIEventsBroadcast, RegistersOnceAndForwardsToTheLatestFirst) {
    World world;
    std::vector<int> log;
    Receiver a(&log, 1), b(&log, 2), c(&log, 3);
    UIEventsBroadcast::RegisterReciever(&a);
    UIEventsBroadcast::RegisterReciever(&a);
    UIEventsBroadcast::RegisterReciever(&b);
    // Removing a receiver that was never registered leaves the others in place.
    UIEventsBroadcast::UnRegisterReciever(&c);
    EXPECT_EQ(UIEventsBroadcast::Recievers().size(), 2u);
    auto& panel = world.CreateObject("panel").AddComponent<UIEventsBroadcast>();
    panel.OnDrag({});
    EXPECT_EQ(log, (std::vector<int>{2, 1}));
}

// b leaves while the first drag is being forwarded. That drag must still reach a, and c must not
// hear it twice, giving 3, 2, 1; the second drag gives 3, 1.
TEST(UIEventsBroadcast, AReceiverLeavingDuringItsCallSkipsAndRepeatsNoOne) {
    World world;
    std::vector<int> log;
    Receiver a(&log, 1), b(&log, 2, true), c(&log, 3);
    for (Receiver* r : {&a, &b, &c}) UIEventsBroadcast::RegisterReciever(r);
    auto& panel = world.CreateObject("panel").AddComponent<UIEventsBroadcast>();
    panel.OnDrag({});
    panel.OnDrag({});
    EXPECT_EQ(log, (std::vector<int>{3, 2, 1, 3, 1}));
}

// The factor is 1080 x 1920 divided by the screen size, so 540 x 960 gives 2 on both axes. It
// reads (0, 0) in a new world until a panel is enabled, and a later resize leaves it alone.
TEST(UIEventsBroadcast, ScreenFactorIsTakenWhenThePanelIsEnabled) {
    struct Case {
        int width, height;
        Vector2 factor;
    };
    for (const Case& c :
         {Case{540, 960, {2, 2}}, Case{2160, 3840, {0.5f, 0.5f}}, Case{1080, 1920, {1, 1}}}) {
        World world;
        EXPECT_EQ(UIEventsBroadcast::ReferenceScreenCorelation(), Vector2(0, 0));
        world.Get<InputState>().SetScreenSize(c.width, c.height);
        world.CreateObject("panel").AddComponent<UIEventsBroadcast>();
        EXPECT_EQ(UIEventsBroadcast::ReferenceScreenCorelation(), c.factor) << c.width;
        world.Get<InputState>().SetScreenSize(100, 100);
        EXPECT_EQ(UIEventsBroadcast::ReferenceScreenCorelation(), c.factor) << "not followed";
    }
}

}  // namespace
}  // namespace duorun
