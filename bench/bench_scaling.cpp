// How the engine's bookkeeping scales: destroying and unloading n behaviours, removing n
// children one by one, stopping the routines of n behaviours, unsubscribing n subscribers from one
// event, each at 10,000 and 40,000. A linear cost takes 4 times as long at 40,000 as at 10,000; a
// quadratic one 16 times. Each line prints both times and that ratio. Children sit in a list
// ordered and indexed by position, so taking one from the middle shifts the siblings after it:
// that line is quadratic, and stays here so that it is seen.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/core/behaviour.h"
#include "host/core/event.h"
#include "host/core/game_object.h"
#include "host/core/routine.h"
#include "host/core/world.h"

namespace duorun {
namespace {

// Waits forever: a routine that lasts as long as its owner.
class Waiter : public Behaviour {
protected:
    void OnStart() override { StartRoutine(Wait()); }

private:
    static Routine Wait() {
        for (;;) co_await NextFrame();
    }
};

class Listener : public Behaviour {
public:
    Event<>* event = nullptr;
    void Hear() {}

protected:
    void OnEnable() override {
        if (event) event->Add(this, &Listener::Hear);
    }
    void OnDisable() override {
        if (event) event->Remove(this, &Listener::Hear);
    }
};

using Clock = std::chrono::steady_clock;

// The best of three runs of `prepare` then the timed `work`, in milliseconds.
double Measure(int n, const std::function<std::function<void()>(World&, int)>& setUp) {
    double best = 1e300;
    for (int run = 0; run < 3; ++run) {
        World world;
        std::function<void()> work = setUp(world, n);
        const auto start = Clock::now();
        work();
        const std::chrono::duration<double, std::milli> took = Clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

void Report(const char* what, const std::function<std::function<void()>(World&, int)>& setUp) {
    const double small = Measure(10000, setUp);
    const double large = Measure(40000, setUp);
    std::printf("%-40s 10k %9.2f ms   40k %9.2f ms   ratio %5.2f (linear 4, quadratic 16)\n", what,
                small, large, large / std::max(small, 1e-6));
    std::fflush(stdout);
}

}  // namespace
}  // namespace duorun

int main() {
    using namespace duorun;
    Report("destroy n behaviours", [](World& world, int n) {
        std::vector<GameObject*> objects;
        for (int i = 0; i < n; ++i) {
            GameObject& o = world.CreateObject("o");
            o.AddComponent<Listener>();
            objects.push_back(&o);
        }
        world.Step(0.016f);
        return std::function<void()>([&world, objects] {
            for (GameObject* o : objects) world.Destroy(o);
            world.Step(0.016f);
        });
    });
    Report("destroy n behaviours, each in a routine", [](World& world, int n) {
        std::vector<GameObject*> objects;
        for (int i = 0; i < n; ++i) {
            GameObject& o = world.CreateObject("o");
            o.AddComponent<Waiter>();
            objects.push_back(&o);
        }
        world.Step(0.016f);
        return std::function<void()>([&world, objects] {
            for (GameObject* o : objects) world.Destroy(o);
            world.Step(0.016f);
        });
    });
    Report("unload a scene of n behaviours", [](World& world, int n) {
        Scene& level = world.CreateScene("Level");
        for (int i = 0; i < n; ++i) world.CreateObject("o", &level).AddComponent<Listener>();
        world.Step(0.016f);
        return std::function<void()>([&world, &level] { world.UnloadSceneNow(level); });
    });
    Report("remove n children one by one (front)", [](World& world, int n) {
        GameObject& parent = world.CreateObject("parent");
        for (int i = 0; i < n; ++i) parent.CreateChild("child");
        return std::function<void()>([&parent] {
            while (parent.GetTransform().ChildCount() > 0)
                parent.GetTransform().Child(0).SetParent(nullptr);
        });
    });
    Report("remove n children one by one (back)", [](World& world, int n) {
        GameObject& parent = world.CreateObject("parent");
        for (int i = 0; i < n; ++i) parent.CreateChild("child");
        return std::function<void()>([&parent] {
            Transform& t = parent.GetTransform();
            while (t.ChildCount() > 0) t.Child(t.ChildCount() - 1).SetParent(nullptr);
        });
    });
    Report("remove n children one by one (middle)", [](World& world, int n) {
        GameObject& parent = world.CreateObject("parent");
        for (int i = 0; i < n; ++i) parent.CreateChild("child");
        return std::function<void()>([&parent] {
            Transform& t = parent.GetTransform();
            while (t.ChildCount() > 0) t.Child(t.ChildCount() / 2).SetParent(nullptr);
        });
    });
    Report("unsubscribe n subscribers of one event", [](World& world, int n) {
        auto event = std::make_shared<Event<>>();
        std::vector<Listener*> listeners;
        for (int i = 0; i < n; ++i) {
            Listener& l = world.CreateObject("l").AddComponent<Listener>();
            l.event = event.get();
            l.SetEnabled(false);
            l.SetEnabled(true);
            listeners.push_back(&l);
        }
        return std::function<void()>([event, listeners] {
            for (Listener* l : listeners) l->SetEnabled(false);
        });
    });
    return 0;
}
