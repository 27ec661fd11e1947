// The contact pass and ray casts allocate nothing once their buffers have grown to the scene.
#include "physics_fixture.h"
#include "support/allocation_counter.h"

namespace duorun::testing {
namespace {

// Counts contacts in a plain int. ContactRecorder would not do here: it appends a name to a vector
// for every contact, and that growth would show up in the allocation count.
class CountingRecorder : public Behaviour {
public:
    int heard = 0;

protected:
    void OnContact(GameObject&) override { ++heard; }
};

TEST(SteadyPlay, StepsAndRayCastsAllocateNothing) {
    if (!kCountsAllocations) GTEST_SKIP() << "allocations are not counted under the sanitizer";
    World world;
    GameObject& level = world.CreateObject("level");
    for (int i = 0; i < 100; ++i) {
        GameObject& post = level.CreateChild("post");
        // x cycles through -1, 0 and 1. The near face of a side post is 0.5 from the runner's
        // line, within its 0.6 radius, so posts of all three columns are met.
        post.GetTransform().SetLocalPosition({static_cast<float>(i % 3) - 1.0f, 0, 0.7f * i});
        post.AddComponent<BoxCollider>();
        post.AddComponent<CountingRecorder>();
    }
    GameObject& runner = level.CreateChild("runner");
    runner.AddComponent<Body>();
    runner.AddComponent<SphereCollider>(Vector3(0, 0, 0), 0.6f);
    auto& heard = runner.AddComponent<CountingRecorder>().heard;
    Physics& physics = world.Get<Physics>();
    std::vector<RayHit> hits;
    auto play = [&](int steps) {
        for (int i = 0; i < steps; ++i) {
            // One lap is 200 steps and ends at z = 0.35 * 199 = 69.65, just past the last post at
            // 0.7 * 99 = 69.3.
            const float z = 0.35f * static_cast<float>(i % 200);
            runner.GetTransform().SetLocalPosition({0, 0, z});
            world.Step(world.GetTime().FixedDeltaTime());
            physics.CastRay({0, 5, z}, {0, -1, 0}, hits);
        }
    };
    play(200);  // one lap grows every buffer
    const int heardBefore = heard;
    const long before = AllocationCount();
    play(400);
    EXPECT_EQ(AllocationCount() - before, 0);
    // Guards against an empty pass: no allocations would prove little if the runner had met
    // nothing.
    EXPECT_GT(heard - heardBefore, 50);
}

}  // namespace
}  // namespace duorun::testing
