// The world's frame allocates nothing in steady play, however often behaviours and objects are
// switched off and on again (a pool hands out and takes back the same copies all game long).
#include <gtest/gtest.h>

#include <vector>

#include "host/core/behaviour.h"
#include "host/core/preferences.h"
#include "host/core/ref.h"
#include "host/core/world.h"
#include "support/allocation_counter.h"

namespace duorun {
namespace {

class Counter : public Behaviour {
public:
    int updates = 0;

protected:
    void OnUpdate() override { ++updates; }
    void OnLateUpdate() override {}
};

TEST(SteadyPlay, SwitchingBehavioursAndObjectsOffAndOnAllocatesNothing) {
    if (!testing::kCountsAllocations)
        GTEST_SKIP() << "allocations are not counted under the sanitizer";
    World world;
    std::vector<Counter*> counters;
    for (int i = 0; i < 64; ++i)
        counters.push_back(&world.CreateObject("o").AddComponent<Counter>());
    // one that is switched on and off again each frame before it ever starts
    Counter& neverStarted = world.CreateObject("never").AddComponent<Counter>();
    neverStarted.SetEnabled(false);
    // and a frame hook added and taken away again each frame (a tween's, say)
    int hooked = 0;
    auto play = [&](int frames) {
        for (int f = 0; f < frames; ++f) {
            neverStarted.SetEnabled(true);
            neverStarted.SetEnabled(false);
            world.AddFrameHook(FramePhase::AfterUpdate, &hooked, [&hooked] { ++hooked; });
            if (f % 2) world.RemoveFrameHooks(&hooked);
            for (std::size_t i = static_cast<std::size_t>(f % 4); i < counters.size(); i += 4) {
                counters[i]->SetEnabled(false);
                counters[i]->SetEnabled(true);
            }
            GameObject& object = counters[static_cast<std::size_t>(f % 64)]->GetGameObject();
            object.SetActive(false);
            object.SetActive(true);
            world.Step(1.0f / 60.0f);
            if (f % 2 == 0) world.RemoveFrameHooks(&hooked);
        }
    };
    play(100);  // every list grows to the scene once
    const int updatesBefore = counters[5]->updates;
    const long before = testing::AllocationCount();
    play(1000);
    EXPECT_EQ(testing::AllocationCount() - before, 0);
    EXPECT_EQ(neverStarted.updates, 0);
    EXPECT_EQ(hooked, 550) << "the hooks of every other frame ran";
    EXPECT_EQ(counters[5]->updates - updatesBefore, 1000) << "each one keeps its update";
}

// Objects made at load and switched on in play one by one (the pieces of a level coming into
// view) find their room in the frame's lists waiting, however many pieces the table grew for.
TEST(SteadyPlay, SwitchingOnObjectsMadeAtLoadAllocatesNothing) {
    if (!testing::kCountsAllocations)
        GTEST_SKIP() << "allocations are not counted under the sanitizer";
    for (int count = 2; count <= 160; ++count) {
        World world;
        std::vector<GameObject*> pieces;
        for (int i = 0; i < count; ++i) {
            GameObject& piece = world.CreateObject("piece");
            piece.SetActive(false);
            piece.AddComponent<Counter>();
            pieces.push_back(&piece);
        }
        pieces[0]->SetActive(true);
        world.Step(1.0f / 60.0f);
        const long before = testing::AllocationCount();
        for (std::size_t i = 1; i < pieces.size(); ++i) {
            pieces[i]->SetActive(true);
            world.Step(1.0f / 60.0f);
        }
        EXPECT_EQ(testing::AllocationCount() - before, 0) << count << " pieces";
        EXPECT_EQ(pieces.back()->GetComponent<Counter>()->updates, 1) << count << " pieces";
    }
}

// A frame that makes one object and destroys another (a spawner without a pool) costs the
// same allocations every frame: nothing of the destroyed ones is kept growing.
TEST(SteadyPlay, MakingAndDestroyingAnObjectEachFrameCostsTheSameEveryFrame) {
    if (!testing::kCountsAllocations)
        GTEST_SKIP() << "allocations are not counted under the sanitizer";
    World world;
    std::vector<Ref<GameObject>> alive;
    auto frame = [&] {
        const long before = testing::AllocationCount();
        alive.push_back(Ref<GameObject>(&world.CreateObject("spawned")));
        alive.front()->AddComponent<Counter>();
        world.Destroy(alive.front());
        alive.erase(alive.begin());
        world.Step(1.0f / 60.0f);
        return testing::AllocationCount() - before;
    };
    alive.reserve(4);
    for (int i = 0; i < 3; ++i) alive.push_back(Ref<GameObject>(&world.CreateObject("first")));
    for (int i = 0; i < 20; ++i) frame();
    const long each = frame();
    for (int i = 0; i < 300; ++i) ASSERT_EQ(frame(), each) << "frame " << i;
}

// The first values a game stores in play (a level reached, a best score) take no allocation:
// the store keeps a few entries ready for keys of up to 32 bytes.
TEST(SteadyPlay, TheFirstFewValuesStoredAllocateNothing) {
    if (!testing::kCountsAllocations)
        GTEST_SKIP() << "allocations are not counted under the sanitizer";
    MemoryPreferences prefs;
    const std::string keys[] = {"Level", "BestScore", "Coins", std::string(32, 'k')};
    const long before = testing::AllocationCount();
    for (const std::string& key : keys) prefs.SetInt(key, 3);
    EXPECT_EQ(testing::AllocationCount() - before, 0);
    for (const std::string& key : keys) EXPECT_EQ(prefs.GetInt(key), 3) << key;
}

}  // namespace
}  // namespace duorun
