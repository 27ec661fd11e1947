// How the engine's bookkeeping scales: destroying and unloading n behaviours, removing n
// children one by one, stopping the routines of n behaviours, unsubscribing n subscribers from one
// event, each at 10,000 and 40,000. A linear cost takes 4 times as long at 40,000 as at 10,000; a
// quadratic one 16 times. Each line prints both times and that ratio. Children sit in a list
// ordered and indexed by position, so taking one from the middle shifts the siblings after it:
// that line is quadratic, and stays here so that it is seen. The last line is what a pool pays
// for the copies it takes back: killing the tweens of each copy's tree.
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
#include "host/tween/runner.h"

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

void Report(const char* what, const std::function<std::function<void()>(World&, int)>& setUp,
            int small_n = 10000) {
    const double small = Measure(small_n, setUp);
    const double large = Measure(4 * small_n, setUp);
    std::printf("%-40s %3dk %9.2f ms  %3dk %9.2f ms   ratio %5.2f (linear 4, quadratic 16)\n", what,
                small_n / 1000, small, 4 * small_n / 1000, large, large / std::max(small, 1e-6));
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
    // What a pool pays as it takes back n copies in flight at once, in scattered order (the
    // reward icons of many pick-ups): the tweens of each copy's tree are killed. At 40k and 160k,
    // where both sizes are beyond the caches: between 10k and 40k the step from cache to memory
    // alone doubles or triples the time of each one.
    Report(
        "kill the tweens of n trees one by one",
        [](World& world, int n) {
            TweenRunner& tweens = world.Get<TweenRunner>();
            std::vector<GameObject*> roots;
            for (int i = 0; i < n; ++i) {
                GameObject& root = world.CreateObject("icon");
                tweens.LocalMove(root.CreateChild("art").GetTransform(), {1, 0, 0}, 5.0f);
                roots.push_back(&root);
            }
            return std::function<void()>([&tweens, roots] {
                const std::size_t count = roots.size();
                for (std::size_t i = 0; i < count; ++i)
                    tweens.KillTweensOfTree(*roots[(i * 7919) % count]);
            });
        },
        40000);
    return 0;
}
