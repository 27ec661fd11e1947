// The effects the engine layer simulates: particle systems (what they emit and when, how long
// particles live, that a seed and the frame times repeat a run, the colours a skin gives them,
// what a finished system does, no allocation in steady play) and the point list of a trail.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "host/content/content.h"
#include "host/content/instantiate.h"
#include "host/core/game_object.h"
#include "host/core/transform.h"
#include "host/core/world.h"
#include "host/render/particle_system.h"
#include "host/render/particle_system_renderer.h"
#include "host/render/trail_renderer.h"
#include "skins/skin_setter.h"
#include "skins/skins_fixture.h"
#include "support/allocation_counter.h"

namespace duorun {
namespace {

// Runs particle systems and trails in small worlds of their own and checks the state they are left
// in after a known number of frames. A particle test builds a silent, inactive system, sets just
// the fields it is about, activates the object to start play, then steps the world or calls
// Simulate directly and reads Particles(). The order matters: activation starts the cycle, so the
// settings have to be in place before it. Trail tests move an object between steps, or feed points
// straight to Record, and read the list back from newest to oldest.
constexpr float kFrame = 1.0f / 60.0f;

// A system that emits only what a case asks for.
ParticleSystem& MakeSystem(World& world, const char* name = "Sparks") {
    GameObject& object = world.CreateObject(name);
    // The object is switched off before the system is added, so adding it does not start play with
    // default settings. The caller has to activate the object once it has configured the system.
    object.SetActive(false);
    ParticleSystem& system = object.AddComponent<ParticleSystem>();
    system.SetEmissionRate(0.0f);
    // Ten seconds is longer than the short runs here that keep this value, so in them the number
    // of live particles equals the number emitted.
    system.SetStartLifetime(10.0f);
    return system;
}

// Steps whole frames until the given time is covered, so a length that is no multiple of the frame
// overshoots by less than one frame. The 1e-4 keeps rounding in the running sum from adding a
// frame: 0.5 s at 1/60 s is 30 steps, not 31.
void Play(World& world, float seconds, float frame = kFrame) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += frame) world.Step(frame);
}

// A table of emission settings, each played in a fresh world so that no particles or cycle time
// carry over from one case to the next.
TEST(ParticleSystem, EmitsItsRateAndBurstsOverEachCycle) {
    struct Case {
        const char* what;
        float rate;
        std::vector<ParticleBurst> bursts;
        float duration;
        bool looping;
        int maxParticles;
        float seconds;
        std::size_t expected;
    };
    // The expected counts follow from the cycles begun. With a duration of 0.5 s, looping for 1.2
    // s starts cycles at 0, 0.5 and 1.0, so a burst of 4 gives 12. A rate of 600 for 1.9 s gives
    // 1140 whether the cycle ends on a frame (0.5 s) or inside one (0.51 s, which is 30.6 frames):
    // nothing is lost or doubled at the join. Without looping, 20 a second stops at 0.5 s with 10.
    const Case cases[] = {
        {"a rate of 30 for one second", 30.0f, {}, 5.0f, true, 1000, 1.0f, 30},
        {"bursts at their times", 0.0f, {{0.0f, 5}, {0.5f, 7}}, 5.0f, true, 1000, 0.4f, 5},
        {"both bursts once past them", 0.0f, {{0.0f, 5}, {0.5f, 7}}, 5.0f, true, 1000, 1.0f, 12},
        {"a looping cycle bursts again", 0.0f, {{0.0f, 4}}, 0.5f, true, 1000, 1.2f, 12},
        {"a single cycle bursts once", 0.0f, {{0.0f, 4}}, 0.5f, false, 1000, 1.2f, 4},
        {"a rate across cycle ends", 600.0f, {}, 0.5f, true, 5000, 1.9f, 1140},
        {"cycles ending within a frame", 600.0f, {}, 0.51f, true, 5000, 1.9f, 1140},
        {"a single cycle stops its rate", 20.0f, {}, 0.5f, false, 1000, 2.0f, 10},
        {"no more than the pool holds", 0.0f, {{0.0f, 50}, {0.2f, 50}}, 5.0f, true, 20, 1.0f, 20},
    };
    for (const Case& c : cases) {
        World world;
        ParticleSystem& system = MakeSystem(world);
        system.SetEmissionRate(c.rate);
        system.SetBursts(c.bursts);
        system.SetDuration(c.duration);
        system.SetLooping(c.looping);
        system.SetMaxParticles(c.maxParticles);
        system.GetGameObject().SetActive(true);
        EXPECT_TRUE(system.IsPlaying()) << c.what << ": plays when enabled";
        Play(world, c.seconds);
        // The longest case runs for 2 s against a lifetime of 10 s, so nothing has died and the
        // live count is the emitted count.
        EXPECT_EQ(system.Particles().size(), c.expected) << c.what;
    }
}

// A cone sends its particles up within its angle, spread over it; a sphere every way.
TEST(ParticleSystem, ParticlesHeadWithinTheirShape) {
    // The angle is measured from the up axis to the cone's edge, so 90 degrees allows the whole
    // upper half and 30 a narrow cone.
    for (const float angle : {30.0f, 90.0f}) {
        World world;
        ParticleSystem& system = MakeSystem(world);
        system.SetBursts({{0.0f, 300}});
        system.SetShape(ParticleShape::Cone);
        system.SetConeAngle(angle);
        system.GetGameObject().SetActive(true);
        world.Step(kFrame);
        ASSERT_EQ(system.Particles().size(), 300u);
        float widest = 0.0f;
        for (const Particle& p : system.Particles()) {
            // Rounding can push the dot product of two unit vectors slightly past 1, where acos
            // gives NaN; the clamp keeps the angle a number.
            const float off = glm::degrees(std::acos(
                std::clamp(glm::dot(glm::normalize(p.velocity), Vector3(0, 1, 0)), -1.0f, 1.0f)));
            EXPECT_LE(off, angle + 0.01f) << angle;
            widest = std::max(widest, off);
        }
        // Staying within the angle would also hold if everything went straight up. Of 300
        // particles at least one has to lean out past 24 degrees for a cone of 30, or past 72 for
        // one of 90.
        EXPECT_GT(widest, angle * 0.8f) << "the spread is used";
    }
    World world;
    ParticleSystem& ball = MakeSystem(world);
    ball.SetBursts({{0.0f, 300}});
    ball.SetShape(ParticleShape::Sphere);
    ball.GetGameObject().SetActive(true);
    world.Step(kFrame);
    int down = 0;
    for (const Particle& p : ball.Particles()) down += p.velocity.y < 0.0f ? 1 : 0;
    // An even spread sends about 150 of the 300 downwards. The bounds of 100 and 200 leave wide
    // room for chance but rule out a sphere that favours one half.
    EXPECT_GT(down, 100);
    EXPECT_LT(down, 200);

    // With a radius they are born anywhere within it about the object.
    World other;
    ParticleSystem& wide = MakeSystem(other);
    wide.SetBursts({{0.0f, 300}});
    // With no start speed a particle stays where it was born, so its distance from the object
    // measures the birth place alone.
    wide.SetStartSpeed(0.0f);
    wide.SetShapeRadius(2.0f);
    wide.GetTransform().SetPosition({1, 2, 3});
    wide.GetGameObject().SetActive(true);
    wide.Simulate(kFrame);
    ASSERT_EQ(wide.Particles().size(), 300u);
    float farthest = 0.0f;
    for (const Particle& p : wide.Particles())
        farthest = std::max(farthest, glm::length(p.position - Vector3(1, 2, 3)));
    EXPECT_LE(farthest, 2.0f + 1e-4f);
    // Some births must come close to the edge of the radius; particles all born at the centre
    // would pass the check above but not this one.
    EXPECT_GT(farthest, 1.8f);
}

// A burst at the very end of a frame fires once, in the next frame.
TEST(ParticleSystem, ABurstAtAFramesEndFiresOnce) {
    World world;
    ParticleSystem& system = MakeSystem(world);
    // The times 0.5 and 0.25 are exact in binary, so the frame below ends precisely on the burst's
    // time and no rounding decides which side it falls on.
    system.SetBursts({{0.5f, 3}});
    system.SetDuration(2.0f);
    system.SetLooping(false);
    system.GetGameObject().SetActive(true);
    system.Simulate(0.5f);
    EXPECT_EQ(system.Particles().size(), 0u) << "not due in the frame that ends at its time";
    // These frames cover 0.5 to 1.25 s. The first one starts at the burst's time and fires it; the
    // other two show that it does not fire again.
    for (int i = 0; i < 3; ++i) system.Simulate(0.25f);
    EXPECT_EQ(system.Particles().size(), 3u);
}

// Particles head along the object's up: in Local space that is up in the object's own space,
// in World space the object's up in the world's.
TEST(ParticleSystem, ParticlesHeadAlongTheObjectsUpInTheirSpace) {
    for (ParticleSpace space : {ParticleSpace::World, ParticleSpace::Local}) {
        World world;
        ParticleSystem& system = MakeSystem(world);
        system.SetBursts({{0.0f, 5}});
        system.SetShape(ParticleShape::Cone);
        // A cone of zero angle has no spread, so all five velocities must equal the one expected
        // direction times the speed of 3.
        system.SetConeAngle(0.0f);
        system.SetStartSpeed(3.0f);
        system.SetSimulationSpace(space);
        // A quarter turn about z lays the object's up along the world's x axis, so the two spaces
        // give clearly different velocities. In Local space the stored velocity stays (0, 3, 0)
        // whatever the rotation.
        system.GetTransform().SetRotation(math::Euler(0, 0, 90));
        system.GetGameObject().SetActive(true);
        system.Simulate(kFrame);
        ASSERT_EQ(system.Particles().size(), 5u);
        const Vector3 up =
            space == ParticleSpace::Local ? Vector3(0, 3, 0) : system.GetTransform().Up() * 3.0f;
        for (const Particle& p : system.Particles())
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(p.velocity[axis], up[axis], 1e-4f) << static_cast<int>(space);
    }
}

// A pool made smaller between plays holds no more than its new size.
TEST(ParticleSystem, APoolMadeSmallerHoldsItsNewSize) {
    World world;
    ParticleSystem& system = MakeSystem(world);
    system.SetBursts({{0.0f, 10}});
    system.SetMaxParticles(10);
    system.GetGameObject().SetActive(true);
    system.Simulate(kFrame);
    ASSERT_EQ(system.Particles().size(), 10u);
    // Stopping with true also clears the live particles. Playing again starts the cycle from its
    // beginning, so the burst of 10 at time 0 is due once more and now meets a pool of 4.
    system.Stop(true);
    system.SetMaxParticles(4);
    system.Play();
    system.Simulate(kFrame);
    EXPECT_EQ(system.Particles().size(), 4u);
}

// Extreme inputs must still end in a full pool and a call that returns. The rate times the step is
// 1e42, beyond what a float holds, and with a duration of 0 a loop that walked through the cycles
// one by one would make no progress.
TEST(ParticleSystem, AHugeRateOrAHugeStepOnlyFillsThePool) {
    World world;
    ParticleSystem& system = MakeSystem(world);
    system.SetEmissionRate(1e12f);
    system.SetDuration(0.0f);
    system.SetMaxParticles(50);
    // The lifetime is as huge as the step, so the outcome does not hinge on particles dying of age
    // within it.
    system.SetStartLifetime(1e30f);
    system.GetGameObject().SetActive(true);
    system.Simulate(1e30f);
    EXPECT_EQ(system.Particles().size(), 50u);
    EXPECT_TRUE(system.IsPlaying()) << "a looping system plays on";
}

TEST(ParticleSystem, ParticlesLiveTheirLifetimeWithinItsSpread) {
    World world;
    ParticleSystem& system = MakeSystem(world);
    system.SetBursts({{0.0f, 200}});
    system.SetStartLifetime(1.0f);
    // The spread reaches to both sides of the start lifetime: 1.0 with a spread of 0.25 gives
    // lifetimes from 0.75 to 1.25 s.
    system.SetStartLifetimeSpread(0.25f);
    system.GetGameObject().SetActive(true);
    world.Step(kFrame);
    ASSERT_EQ(system.Particles().size(), 200u);
    float shortest = 10.0f, longest = 0.0f;
    for (const Particle& p : system.Particles()) {
        shortest = std::min(shortest, p.lifetime);
        longest = std::max(longest, p.lifetime);
        EXPECT_EQ(p.age, 0.0f) << "born in this step";
    }
    EXPECT_GE(shortest, 0.75f);
    EXPECT_LE(longest, 1.25f);
    // With 200 draws, some must land within 0.05 s of either end; a spread that was ignored would
    // leave them all at 1.0. The first of these checks also ensures that a particle is due to die
    // in the 0.8 s played next.
    EXPECT_LT(shortest, 0.8f) << "the spread is used";
    EXPECT_GT(longest, 1.2f);

    // Half a second on, the ones shorter than that are gone and the rest have aged by it.
    Play(world, 0.8f);
    for (const Particle& p : system.Particles()) EXPECT_LT(p.age, p.lifetime);
    // The particles are now about 0.8 s old, so those with lifetimes from 0.75 up to that are gone
    // and the longer-lived ones remain.
    const std::size_t left = system.Particles().size();
    EXPECT_GT(left, 0u);
    EXPECT_LT(left, 200u);
    // This brings the age to 1.3 s, past the longest possible lifetime of 1.25 s.
    Play(world, 0.5f);
    EXPECT_TRUE(system.Particles().empty()) << "none outlives the longest lifetime";
}

TEST(ParticleSystem, FallsWithGravityAndSlowsWithDrag) {
    World world;
    ParticleSystem& system = MakeSystem(world);
    system.SetBursts({{0.0f, 1}});
    system.SetStartSpeed(0.0f);
    system.SetGravityModifier(1.0f);
    system.GetGameObject().SetActive(true);
    // This step only brings the particle into being at age 0; the full second of falling comes
    // from the 60 frames after it.
    world.Step(kFrame);
    Play(world, 1.0f);
    ASSERT_EQ(system.Particles().size(), 1u);
    // About g t^2 / 2 after one second, stepped once a frame.
    EXPECT_NEAR(system.Particles()[0].position.y, -0.5f * 9.81f, 0.2f);

    // Drag gets a world and a system of its own. A drag of 1 takes speed away at a rate equal to
    // the speed itself, so after one second about 10 / e = 3.7 is left, just under the limit of 4.
    World other;
    ParticleSystem& slow = MakeSystem(other);
    slow.SetBursts({{0.0f, 1}});
    slow.SetStartSpeed(10.0f);
    slow.SetDrag(1.0f);
    slow.GetGameObject().SetActive(true);
    other.Step(kFrame);
    Play(other, 1.0f);
    EXPECT_LT(glm::length(slow.Particles()[0].velocity), 4.0f) << "drag takes most of the speed";
}

TEST(ParticleSystem, LocalParticlesMoveWithTheObjectAndWorldOnesStay) {
    for (ParticleSpace space : {ParticleSpace::World, ParticleSpace::Local}) {
        World world;
        ParticleSystem& system = MakeSystem(world);
        system.SetBursts({{0.0f, 1}});
        system.SetStartSpeed(0.0f);
        // Gravity gives the particle a direction of its own. With the object turned on its side, a
        // fall along the object's y would show up as a change in x, which the check on x would
        // catch.
        system.SetGravityModifier(1.0f);
        system.SetSimulationSpace(space);
        Transform& t = system.GetTransform();
        t.SetPosition({5, 0, 0});
        // Turned on its side: in Local space gravity must still pull down the world's y.
        t.SetRotation(math::Euler(0, 0, 90));
        system.GetGameObject().SetActive(true);
        world.Step(kFrame);
        Play(world, 0.5f);
        // The object moves after the last step, so no simulation follows. Only the conversion to
        // world coordinates can carry the particle along: in Local space it reads the object's new
        // place, in World space the particle keeps z = 0.
        t.SetPosition({5, 0, 10});
        ASSERT_EQ(system.Particles().size(), 1u);
        const Vector3 at =
            Vector3(system.SimulationToWorld() * Vector4(system.Particles()[0].position, 1.0f));
        EXPECT_NEAR(at.x, 5.0f, 1e-4f);
        EXPECT_NEAR(at.y, -0.5f * 9.81f * 0.25f, 0.1f) << "fell along the world's y";
        EXPECT_NEAR(at.z, space == ParticleSpace::Local ? 10.0f : 0.0f, 1e-4f)
            << (space == ParticleSpace::Local ? "carried along" : "left where it was born");
    }
}

// Every particle of a system, as bytes, to compare two runs exactly.
std::vector<unsigned char> Snapshot(const ParticleSystem& system) {
    // Compares raw memory, so Particle has to stay plain data that can be copied as bytes, and
    // padding, if it had some, would count as well.
    std::vector<unsigned char> bytes(system.Particles().size() * sizeof(Particle));
    // An empty vector may hand out a null pointer, which memcpy does not accept even for a size of
    // zero.
    if (!bytes.empty()) std::memcpy(bytes.data(), system.Particles().data(), bytes.size());
    return bytes;
}

TEST(ParticleSystem, TheSameSeedAndFrameTimesRepeatTheRun) {
    // Each run builds its own world and returns a copy of the bytes, so the result outlives the
    // world it came from. The spreads, radius, sphere and random rotation make the outcome depend
    // on many draws, so one draw out of order would change the bytes.
    const auto run = [](std::int32_t seed, float frame) {
        World world;
        world.GetRandom().InitState(99);
        ParticleSystem& system = MakeSystem(world);
        system.SetSeed(seed);
        system.SetEmissionRate(40.0f);
        system.SetBursts({{0.0f, 30}});
        system.SetStartSpeedSpread(3.0f);
        system.SetStartSizeSpread(0.5f);
        system.SetShapeRadius(0.5f);
        system.SetShape(ParticleShape::Sphere);
        system.SetAngularSpeed(90.0f);
        system.SetRandomRotation(true);
        system.SetGravityModifier(0.5f);
        system.GetGameObject().SetActive(true);
        // Read after activation, so the comparison below covers exactly the frames that are
        // played.
        const Random::State shared = world.GetRandom().GetState();
        Play(world, 1.5f, frame);
        EXPECT_EQ(world.GetRandom().GetState(), shared)
            << "the system draws from its own generator, never the shared one";
        return Snapshot(system);
    };
    const auto a = run(7, kFrame);
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, run(7, kFrame)) << "same seed, same frames: the same particles, bit for bit";
    EXPECT_NE(a, run(8, kFrame)) << "another seed, other particles";
}

TEST(ParticleSystem, PlayingAgainStartsTheSameSequenceAgain) {
    World world;
    ParticleSystem& system = MakeSystem(world);
    system.SetBursts({{0.0f, 10}});
    // The spread makes the velocities depend on random draws. If Play carried on with the
    // generator instead of starting it again, the second burst would have other speeds and the
    // snapshots would differ.
    system.SetStartSpeedSpread(2.0f);
    system.GetGameObject().SetActive(true);
    world.Step(kFrame);
    const auto first = Snapshot(system);
    system.Stop(true);
    EXPECT_FALSE(system.IsAlive());
    system.Play();
    world.Step(kFrame);
    EXPECT_EQ(Snapshot(system), first);
}

// The stop action waits for both the end of the cycle and the death of the last particle. The
// cycle ends at 0.2 s but the burst lives for 0.5 s, so at 0.4 s the object must be untouched, and
// by 0.9 s the action must have happened.
TEST(ParticleSystem, AFinishedSystemDoesItsStopAction) {
    for (ParticleStopAction action :
         {ParticleStopAction::None, ParticleStopAction::Disable, ParticleStopAction::Destroy}) {
        World world;
        ParticleSystem& system = MakeSystem(world);
        system.SetBursts({{0.0f, 3}});
        system.SetDuration(0.2f);
        system.SetLooping(false);
        system.SetStartLifetime(0.5f);
        system.SetStopAction(action);
        GameObject& object = system.GetGameObject();
        // The Ref turns false once the object is destroyed, while the plain reference would then
        // dangle. After the second stretch of play the object is therefore reached only through
        // the Ref.
        const Ref<GameObject> ref(&object);
        object.SetActive(true);
        Play(world, 0.4f);
        ASSERT_TRUE(ref) << "alive while its particles live";
        EXPECT_TRUE(object.ActiveSelf());
        Play(world, 0.5f);
        switch (action) {
            case ParticleStopAction::None:
                EXPECT_TRUE(ref && ref->ActiveSelf());
                break;
            case ParticleStopAction::Disable:
                EXPECT_TRUE(ref && !ref->ActiveSelf());
                break;
            case ParticleStopAction::Destroy:
                EXPECT_FALSE(ref) << "the object is gone";
                break;
        }
    }
}

TEST(ParticleSystem, ATimeScaleOfZeroFreezesIt) {
    World world;
    ParticleSystem& system = MakeSystem(world);
    system.SetBursts({{0.0f, 5}});
    system.SetStartLifetime(0.5f);
    system.GetGameObject().SetActive(true);
    world.Step(kFrame);
    const auto before = Snapshot(system);
    world.GetTime().SetTimeScale(0.0f);
    // These are 2 s of unscaled frames, four times the particles' lifetime. If the system used the
    // raw frame time, all five would be gone.
    Play(world, 2.0f);
    EXPECT_EQ(Snapshot(system), before);
}

// Rate, bursts and cycle ends all occur in the measured stretch. At 120 a second for 0.5 s about
// 60 particles live at once, and bursts of 20 come every 0.3 s, so two can overlap: 60 + 40
// exceeds the pool of 80, and the full-pool path is measured too.
TEST(ParticleSystem, SteadyPlayAllocatesNothing) {
    if (!testing::kCountsAllocations) GTEST_SKIP() << "allocations are not counted here";
    World world;
    ParticleSystem& system = MakeSystem(world);
    system.SetEmissionRate(120.0f);
    system.SetStartLifetime(0.5f);
    system.SetDuration(0.3f);
    system.SetBursts({{0.1f, 20}});
    system.SetMaxParticles(80);
    system.GetGameObject().SetActive(true);
    GameObject& mover = world.CreateObject("Mover");
    TrailRenderer& trail = mover.AddComponent<TrailRenderer>();
    trail.SetTime(0.5f);
    Play(world, 1.0f);  // warm
    // The warm-up covers three whole cycles and two lifetimes, so buffers that grow on first use
    // have grown. The mover has stood still until now, so the growth of its trail falls inside the
    // counted frames.
    const long before = testing::AllocationCount();
    for (int i = 0; i < 300; ++i) {
        mover.GetTransform().SetPosition({0.0f, 0.0f, static_cast<float>(i) * 0.2f});
        world.Step(kFrame);
    }
    EXPECT_EQ(testing::AllocationCount() - before, 0);
    // Guards against passing for the wrong reason: a system or a trail that did nothing would
    // allocate nothing either.
    EXPECT_FALSE(system.Particles().empty());
    EXPECT_GT(trail.PointCount(), 0);
}

// Follows a colour from the skin through the setter into the system: the colour tag becomes the
// start colour stored in each particle, and the gradient tag becomes the colour over lifetime,
// which ColorOf multiplies in when read.
TEST(ParticleSystem, ParticlesTakeTheColoursTheSkinGivesThem) {
    using namespace skins_test;
    SkinsWorld t;
    SkinRef skin = t.MakeSkin(Color::White(), "Confetti");
    skin->SetColor(kObstacle, Color(1.0f, 0.2f, 0.6f, 1.0f));
    skin->SetGradient(kTrail, Ramp(Color::White(), Color(0, 0, 1, 1)));
    t.manager->SkinsList() = {skin};
    t.world.Step(kFrame);  // start-up: the skin is active

    // A confetti template as content writes it: the setter names its tags, and the system
    // plays when a copy is made. Its first particles are born after the setter has started.
    const std::string text = R"({"templates": [{"name": "Confetti", "components": [
        {"type": "ParticleSystem", "fields": {"emissionRate": 0, "startLifetime": 2,
         "bursts": [{"time": 0, "count": 6}],
         "colorOverLifetime": {"enabled": true}}},
        {"type": "ParticleSystemRenderer"},
        {"type": "SkinSetter", "fields": {"skinSetterModuleParticleSystem": {
          "startColorType": {"name": "Obstacle", "id": )" +
                             std::to_string(kObstacle.Id()) + R"(, "skinTagType": "Color"},
          "gradientColorOverLifetimeType": {"name": "Trail", "id": )" +
                             std::to_string(kTrail.Id()) + R"(, "skinTagType": "Gradient"}}}}]}]})";
    // The tag ids were spliced into the text from the fixture's own tags, so the setter looks up
    // the same entries that were set on the skin above.
    LoadResult loaded = LoadContentText(t.world, text, "confetti.json");
    ASSERT_TRUE(loaded.Ok()) << loaded.error->ToString();
    GameObject* copy = Instantiate(*loaded.content.templates.at(0));
    ParticleSystem& system = *copy->GetComponent<ParticleSystem>();
    t.world.Step(kFrame);
    ASSERT_EQ(system.Particles().size(), 6u);
    for (const Particle& p : system.Particles()) {
        ExpectNear(Color(1.0f, 0.2f, 0.6f, 1.0f), p.color, "the start colour");
        // At age 0 the gradient is at its white end, and multiplying by white leaves the start
        // colour as it is.
        ExpectNear(Color(1.0f, 0.2f, 0.6f, 1.0f), system.ColorOf(p), "at birth");
    }
    // Halfway through its life the skin's gradient has taken it halfway to blue.
    Play(t.world, 1.0f);
    ASSERT_FALSE(system.Particles().empty());
    const Particle& p = system.Particles()[0];
    // The fraction is taken from the particle itself, so the check does not depend on how frame
    // times round. The gradient at s is (1 - s, 1 - s, 1): red and green fade while blue stays,
    // which at s = 0.5 gives (0.5, 0.1, 0.6).
    const float s = p.age / p.lifetime;
    ExpectNear(Color(1.0f * (1 - s), 0.2f * (1 - s), 0.6f, 1.0f), system.ColorOf(p),
               "over its lifetime");
}

// ---- trails --------------------------------------------------------------------------------

TEST(TrailRenderer, KeepsThePointsTheObjectPassedForItsTime) {
    World world;
    GameObject& object = world.CreateObject("Body");
    TrailRenderer& trail = object.AddComponent<TrailRenderer>();
    trail.SetTime(0.65f);
    trail.SetMinVertexDistance(0.1f);
    // 0.06 units a frame: a new point every other frame, at 0.06, 0.18, 0.30, ...
    for (int i = 1; i <= 10; ++i) {
        object.GetTransform().SetPosition({0.06f * static_cast<float>(i), 0, 0});
        world.Step(0.1f);
    }
    // Points were made at steps 1, 3, 5, 7 and 9. At time 1.0 their ages are 0.9, 0.7, 0.5, 0.3
    // and 0.1 s, so the first two have expired and 0.30, 0.42 and 0.54 remain. Step 10 lies only
    // 0.06 from the last point, too close for a new one.
    ASSERT_EQ(trail.PointCount(), 3) << "the points of the last 0.65 s, one every 0.12 units";
    for (int i = 0; i + 1 < trail.PointCount(); ++i) {
        EXPECT_GT(trail.Point(i).time, trail.Point(i + 1).time) << "newest first";
        EXPECT_GT(trail.Point(i).position.x, trail.Point(i + 1).position.x);
    }
    EXPECT_NEAR(trail.Point(0).position.x, 0.54f, 1e-5f);
    // The fraction is the age over the trail's time: 0.325 / 0.65 is one half, and ages past the
    // end are held at 1.
    EXPECT_EQ(trail.Fraction(0.0), 0.0f);
    EXPECT_EQ(trail.Fraction(0.325), 0.5f);
    EXPECT_EQ(trail.Fraction(2.0), 1.0f);

    // Standing still, the points age away and no new ones come.
    for (int i = 0; i < 7; ++i) world.Step(0.1f);
    // The newest point was 0.1 s old, and seven more steps make it 0.8 s, past the limit of 0.65
    // s.
    EXPECT_EQ(trail.PointCount(), 0);

    // Switched off and on again, it starts afresh; not emitting, it makes none.
    object.GetTransform().SetPosition({5, 0, 0});
    world.Step(0.1f);
    EXPECT_EQ(trail.PointCount(), 1);
    trail.SetEnabled(false);
    object.GetTransform().SetPosition({7, 0, 0});
    world.Step(0.1f);
    EXPECT_EQ(trail.PointCount(), 1) << "a disabled trail records nothing";
    trail.SetEnabled(true);
    // Enabling clears the old point at once, before a step, so the trail does not draw a line from
    // where it was switched off to where it comes back.
    EXPECT_EQ(trail.PointCount(), 0);
    trail.SetEmitting(false);
    object.GetTransform().SetPosition({6, 0, 0});
    world.Step(0.1f);
    EXPECT_EQ(trail.PointCount(), 0);
}

TEST(TrailRenderer, AFullRingGivesUpItsOldestPoint) {
    World world;
    GameObject& object = world.CreateObject("Body");
    TrailRenderer& trail = object.AddComponent<TrailRenderer>();
    trail.SetTime(1000.0f);
    // Forty more points than the ring holds, so exactly the first forty must have been
    // overwritten.
    const int moves = TrailRenderer::kMaxPoints + 40;
    // Record takes the position and time directly, so no world step is needed. The x of a point is
    // its number in the sequence, which shows below which ones were kept.
    for (int i = 0; i < moves; ++i) trail.Record({static_cast<float>(i), 0, 0}, i * 0.01);
    ASSERT_EQ(trail.PointCount(), TrailRenderer::kMaxPoints);
    EXPECT_EQ(trail.Point(0).position.x, static_cast<float>(moves - 1));
    // The oldest point left is number 40, the first one that was not overwritten.
    EXPECT_EQ(trail.Point(trail.PointCount() - 1).position.x,
              static_cast<float>(moves - TrailRenderer::kMaxPoints));
}

}  // namespace
}  // namespace duorun
