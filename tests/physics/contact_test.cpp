#include <gmock/gmock.h>

#include "host/core/scene.h"
#include "host/render/fracture.h"
#include "physics_fixture.h"

namespace duorun::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Contacts = PhysicsWorld;

TEST_F(Contacts, StartOnceForBothSidesWhileTheyStayOverlapping) {
    GameObject& runner = Sphere("runner", {0, 0, -3}, 0.5f, /*body=*/true);
    GameObject& wall = Box("wall", {0, 0, 0}, {4, 4, 1});
    // Moves through the wall in small steps: overlapping from z = -1 to z = 1.
    for (int i = 0; i < 30; ++i) {
        // z runs from -3 to 2.8, so the runner starts clear of the wall and ends clear of it on
        // the far side. One name on each side means the steps spent inside added nothing.
        runner.GetTransform().SetPosition({0, 0, -3 + 0.2f * static_cast<float>(i)});
        StepOnce();
    }
    EXPECT_THAT(Heard(runner), ElementsAre("wall"));
    EXPECT_THAT(Heard(wall), ElementsAre("runner"));
}

// A body over two cells meets what lies in each, whatever order the cells give them in: it is
// known to touch each, and each contact starts once.
TEST_F(Contacts, ABodyTouchingSeveralCollidersIsKnownToTouchEach) {
    GameObject& body = Box("body", {0, 0, 0}, {2, 1, 1}, /*body=*/true);
    GameObject& right = Box("right", {0.9f, 0, 0}, {0.5f, 0.5f, 0.5f});
    GameObject& left = Box("left", {-0.9f, 0, 0}, {0.5f, 0.5f, 0.5f});
    for (int i = 0; i < 3; ++i) StepOnce();
    const BoxCollider& collider = *body.GetComponent<BoxCollider>();
    EXPECT_TRUE(physics().AreTouching(collider, *right.GetComponent<BoxCollider>()));
    EXPECT_TRUE(physics().AreTouching(collider, *left.GetComponent<BoxCollider>()));
    EXPECT_EQ(physics().TouchingPairCount(), 2u);
    EXPECT_THAT(Heard(body), ElementsAre("right", "left"));
}

TEST_F(Contacts, PairThatSeparatesAndMeetsAgainStartsAgain) {
    GameObject& runner = Sphere("runner", {0, 0, 0}, 0.5f, true);
    Box("gate", {0, 0, 0});
    // The overlap starts at the first, fifth and eighth positions. The repeated 0 and the shift to
    // 0.1 only continue a pair that is already touching, which leaves three meetings.
    const float zs[] = {0, 0, 5, 5, 0, 0.1f, 5, 0};
    for (float z : zs) {
        runner.GetTransform().SetPosition({0, 0, z});
        StepOnce();
    }
    EXPECT_EQ(Heard(runner).size(), 3u);
}

TEST_F(Contacts, NeedABodyOnEitherObjectOrAParent) {
    struct Case {
        const char* what;
        bool bodyOnA;
        bool bodyOnParentOfA;
        bool trigger;
        bool expected;
    };
    const Case cases[] = {
        {"no body", false, false, false, false},
        {"no body, trigger", false, false, true, false},
        {"body on the object", true, false, false, true},
        {"body on a parent", false, true, false, true},
        {"trigger with a body", true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        GameObject& holder = w.CreateObject("holder");
        // b never gets a Body, so whether the pair counts rests on a and its holder alone. One
        // body is enough for both sides to hear.
        if (c.bodyOnParentOfA) holder.AddComponent<Body>();
        GameObject& a = holder.CreateChild("a");
        a.AddComponent<SphereCollider>().SetIsTrigger(c.trigger);
        if (c.bodyOnA) a.AddComponent<Body>();
        auto& heardA = a.AddComponent<ContactRecorder>().others;
        GameObject& b = w.CreateObject("b");
        b.AddComponent<BoxCollider>();
        auto& heardB = b.AddComponent<ContactRecorder>().others;
        w.Step(w.GetTime().FixedDeltaTime());
        EXPECT_EQ(heardA.size(), c.expected ? 1u : 0u);
        EXPECT_EQ(heardB.size(), c.expected ? 1u : 0u);
    }
}

TEST_F(Contacts, DisabledCollidersAndInactiveObjectsTakeNoPart) {
    GameObject& runner = Sphere("runner", {0, 0, 0}, 0.5f, true);
    GameObject& off = Box("off", {0, 0, 0});
    off.GetComponent<BoxCollider>()->SetEnabled(false);
    GameObject& hidden = Box("hidden", {0, 0, 0});
    hidden.SetActive(false);
    GameObject& parent = world.CreateObject("parent");
    parent.SetActive(false);
    GameObject& child = parent.CreateChild("child");
    child.AddComponent<BoxCollider>();
    StepOnce();
    StepOnce();
    EXPECT_THAT(Heard(runner), IsEmpty());
    // Only the runner's sphere is counted: a switched-off collider, an inactive object and a child
    // of an inactive parent are all out of the simulation.
    EXPECT_EQ(physics().ColliderCount(), 1u);

    // Coming back while still overlapping is a new meeting.
    off.GetComponent<BoxCollider>()->SetEnabled(true);
    // The child was never deactivated itself, so activating its parent is enough to bring it in.
    // "hidden" stays inactive and is therefore missing from the names below.
    parent.SetActive(true);
    StepOnce();
    EXPECT_THAT(Heard(runner), ElementsAre("off", "child"));
}

TEST_F(Contacts, LeavingTheSimulationEndsThePair) {
    GameObject& runner = Sphere("runner", {0, 0, 0}, 0.5f, true);
    GameObject& gate = Box("gate", {0, 0, 0});
    StepOnce();
    gate.SetActive(false);
    // The step taken while the gate is inactive ends the pair, so its return counts as a second
    // meeting.
    StepOnce();
    gate.SetActive(true);
    StepOnce();
    EXPECT_THAT(Heard(runner), ElementsAre("gate", "gate"));
}

TEST_F(Contacts, BodyThatGoesAwayEndsItsPairs) {
    GameObject& runner = Sphere("runner", {0, 0, 0}, 0.5f, true);
    Box("gate", {0, 0, 0});
    StepOnce();
    // Both colliders stay enabled and overlapping; only the body is gone, and with it the reason
    // for the pair to count.
    runner.GetComponent<Body>()->SetEnabled(false);
    StepOnce();
    EXPECT_EQ(physics().TouchingPairCount(), 0u);
    runner.GetComponent<Body>()->SetEnabled(true);
    StepOnce();
    EXPECT_THAT(Heard(runner), ElementsAre("gate", "gate"));
}

TEST_F(Contacts, CollidersOfOneBodyOrOneObjectNeverMeet) {
    GameObject& holder = world.CreateObject("holder");
    holder.AddComponent<Body>();
    // Green and yellow fill the same space, but the Body that serves both of them is the holder's,
    // so they count as parts of one body.
    GameObject& green = holder.CreateChild("green");
    green.AddComponent<BoxCollider>();
    auto& heardGreen = green.AddComponent<ContactRecorder>().others;
    GameObject& yellow = holder.CreateChild("yellow");
    yellow.AddComponent<BoxCollider>();
    // The twin carries a sphere and a box on one object. It stands at x = 10, out of reach of the
    // holder's children, so any name it heard would have to be its own.
    GameObject& twin = Sphere("twin", {10, 0, 0}, 0.5f, true);
    twin.AddComponent<BoxCollider>();
    StepOnce();
    EXPECT_THAT(heardGreen, IsEmpty());
    EXPECT_THAT(Heard(twin), IsEmpty());
}

// The centres are 0.5 apart and the radii add up to 1, so the spheres overlap. The pair could be
// found from either body, yet each side must hear exactly one name.
TEST_F(Contacts, TwoBodiesMeetOnceNotTwice) {
    GameObject& a = Sphere("a", {0, 0, 0}, 0.5f, true);
    GameObject& b = Sphere("b", {0.5f, 0, 0}, 0.5f, true);
    StepOnce();
    EXPECT_THAT(Heard(a), ElementsAre("b"));
    EXPECT_THAT(Heard(b), ElementsAre("a"));
}

// The first to hear of a contact may free the other at once (unloading its scene): the other,
// gone, hears nothing, and nothing reaches for it.
TEST_F(Contacts, WhatTheFirstHearerFreesHearsNothing) {
    GameObject& runner = Sphere("runner", {0, 0, 0}, 0.5f, true);
    Scene& level = world.CreateScene("level");
    GameObject& wall = world.CreateObject("wall", &level);
    wall.AddComponent<BoxCollider>();
    wall.AddComponent<ContactRecorder>();
    const Ref<GameObject> wallRef(&wall);
    runner.GetComponent<ContactRecorder>()->then = [&](GameObject&) {
        world.UnloadSceneNow(level);
    };
    StepOnce();
    EXPECT_THAT(Heard(runner), ElementsAre("wall"));
    EXPECT_FALSE(wallRef) << "freed by the unload";
}

TEST_F(Contacts, BothSidesHearEvenWhenTheFirstBreaksItsCollider) {
    GameObject& half = Sphere("half", {0, 0, 0}, 0.5f, true);
    GameObject& obstacle = world.CreateObject("obstacle");
    obstacle.AddComponent<BoxCollider>();
    auto& fracture = obstacle.AddComponent<MeshFracture>();
    auto& recorder = obstacle.AddComponent<ContactRecorder>();
    // Runs in the middle of delivery and switches off the collider the contact is about. The
    // recorder stores the name before it calls this, so the list shows what was heard even though
    // the obstacle is already broken.
    recorder.then = [&](GameObject&) { fracture.Fracture(); };
    // Both break the obstacle when they hear of it; whichever side goes first, the other
    // still hears of the meeting.
    half.GetComponent<ContactRecorder>()->then = [&](GameObject&) { fracture.Fracture(); };
    StepOnce();
    EXPECT_THAT(Heard(half), ElementsAre("obstacle"));
    EXPECT_THAT(recorder.others, ElementsAre("half"));
    EXPECT_TRUE(fracture.IsBroken());
    EXPECT_FALSE(obstacle.GetComponent<BoxCollider>()->Enabled());
}

// What an earlier contact of the same step does to the other pairs of that step, whichever
// of the two pairs is told first.
TEST_F(Contacts, EarlierContactOfTheStepSwitchesOffOrDeactivatesTheOther) {
    struct Case {
        const char* name;
        // what the first contact does to the other object
        bool deactivate;
        // the other pair is still told
        bool otherHeard;
    };
    const Case cases[] = {
        {"collider switched off: the meeting happened", false, true},
        {"object deactivated: it left the scene", true, false},
    };
    for (const Case& c : cases) {
        for (bool firstMadeFirst : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (firstMadeFirst ? ", first made first" : ""));
            World w;
            auto make = [&](const char* name, float x) -> GameObject& {
                GameObject& o = w.CreateObject(name);
                o.GetTransform().SetPosition({x, 0, 0});
                o.AddComponent<BoxCollider>();
                o.AddComponent<ContactRecorder>();
                return o;
            };
            GameObject& half = w.CreateObject("half");
            half.AddComponent<SphereCollider>(Vector3(0, 0, 0), 0.5f);
            half.AddComponent<Body>();
            auto& heard = half.AddComponent<ContactRecorder>();
            // With the flag false, the object named "second" is made first, at x = 0, and the swap
            // below lines the pointers up with the names again. The two runs thus differ in which
            // object is older and which one sits at 0.2.
            GameObject* first = &make(firstMadeFirst ? "first" : "second", 0.0f);
            GameObject* second = &make(firstMadeFirst ? "second" : "first", 0.2f);
            if (!firstMadeFirst) std::swap(first, second);
            // Whichever object is heard of first acts on the other one, so the test does not
            // depend on which pair is delivered first.
            heard.then = [&](GameObject& other) {
                GameObject& target = &other == first ? *second : *first;
                if (c.deactivate) {
                    target.SetActive(false);
                } else {
                    target.GetComponent<BoxCollider>()->SetEnabled(false);
                }
            };
            w.Step(w.GetTime().FixedDeltaTime());
            // Sums what both obstacles heard. A pair dropped by deactivation must be missing on
            // both sides: half hears one name, and the obstacles together hear one.
            const std::size_t told = Heard(*first).size() + Heard(*second).size();
            EXPECT_EQ(heard.others.size(), c.otherHeard ? 2u : 1u);
            EXPECT_EQ(told, c.otherHeard ? 2u : 1u);
        }
    }
}

// Slots are reused last-freed-first; a scene cleared and made again is told of its contacts in
// the order its colliders were made, as the first time.
TEST_F(Contacts, DeliveryOrderSurvivesSlotReuse) {
    // A radius of 2 reaches all five boxes without the runner moving.
    GameObject& runner = Sphere("runner", {0, 0, 0}, 2.0f, true);
    auto build = [&] {
        GameObject& root = world.CreateObject("root");
        for (int i = 0; i < 5; ++i) {
            GameObject& o = root.CreateChild("o" + std::to_string(i));
            // x goes -1, 0, 1, -1, 0, so o3 stands where o0 does and o4 where o1 does. The
            // expected order o0 to o4 is the order of creation, not of position.
            o.GetTransform().SetPosition({static_cast<float>(i % 3) - 1.0f, 0, 0});
            o.AddComponent<BoxCollider>();
        }
        return &root;
    };
    std::vector<std::vector<std::string>> plays;
    for (int play = 0; play < 3; ++play) {
        GameObject* root = build();
        // Heard returns the recorder's own list by reference, so clearing it here leaves only the
        // contacts of this play to be copied below.
        Heard(runner).clear();
        StepOnce();
        plays.push_back(Heard(runner));
        world.Destroy(root);
        // Destroyed objects leave at the end of a frame, so this step lets the old boxes go before
        // the next build makes new ones.
        StepOnce();
    }
    EXPECT_THAT(plays[0], ElementsAre("o0", "o1", "o2", "o3", "o4"));
    EXPECT_EQ(plays[1], plays[0]);
    EXPECT_EQ(plays[2], plays[0]);
}

TEST_F(Contacts, DestroyedObjectsLeaveAtTheEndOfTheFrame) {
    GameObject& runner = Sphere("runner", {0, 0, 0}, 0.5f, true);
    GameObject& pickUp = Box("pickUp", {0, 0, 0});
    world.Destroy(pickUp);
    StepOnce();  // still there during this frame's step
    EXPECT_THAT(Heard(runner), ElementsAre("pickUp"));
    // Read after the frame has ended: the pick-up was met during the step, then its collider and
    // its pair went with it, leaving only the runner's.
    EXPECT_EQ(physics().ColliderCount(), 1u);
    EXPECT_EQ(physics().TouchingPairCount(), 0u);
}

TEST_F(Contacts, ShapesFollowScaleAndRotation) {
    // A unit box scaled 10 wide reaches x = 5; rotated 90 degrees about y it reaches z = 5.
    GameObject& runner = Sphere("runner", {4.8f, 0, 0}, 0.1f, true);
    GameObject& plank = Box("plank", {0, 0, 0});
    plank.GetTransform().SetLocalScale({10, 1, 1});
    StepOnce();
    EXPECT_EQ(Heard(runner).size(), 1u);

    // Turned, the plank reaches only 0.5 along x, so the runner at 4.8 is clear of it and the pair
    // ends.
    plank.GetTransform().SetLocalEulerAngles({0, 90, 0});
    StepOnce();
    EXPECT_EQ(physics().TouchingPairCount(), 0u);
    runner.GetTransform().SetPosition({0, 0, 4.8f});
    StepOnce();
    // The list was not cleared in between, so the second meeting brings it to two.
    EXPECT_EQ(Heard(runner).size(), 2u);
}

TEST_F(Contacts, BroadPhaseFindsNeighboursAcrossCellsOnly) {
    physics().SetCellSize(1.0f);
    // A long row of small static boxes, one very large floor, and a body spanning cells.
    for (int i = 0; i < 200; ++i)
        Box(std::to_string(i).insert(0, "post"), {0, 0, static_cast<float>(i) * 2.0f},
            {0.5f, 0.5f, 0.5f});
    Box("floor", {0, -1, 0}, {1000, 0.5f, 1000});
    // A depth of 3 around z = 100.5 covers 99 to 102. post50 at z = 100 and post51, which begins
    // at 101.75, are inside; post49 ends at 98.25 and is not. The bottom at y = -1.1 goes below
    // the floor's top at -0.75, so the floor is met too.
    GameObject& runner = Box("runner", {0, 0, 100.5f}, {0.6f, 2.2f, 3.0f}, true);
    StepOnce();
    EXPECT_THAT(Heard(runner), ElementsAre("post50", "post51", "floor"));
    EXPECT_EQ(physics().TouchingPairCount(), 3u);
}

// A body that stays in its cells keeps what the grid gave it there, and still meets whatever
// comes into those cells: a new collider, one moved in from far away, one grown over them.
TEST_F(Contacts, BodyStayingInItsCellsMeetsWhatArrivesThere) {
    GameObject& runner = Sphere("runner", {1, 0, 1}, 0.5f, true);
    GameObject& far = Box("far", {100, 0, 100});
    GameObject& wall = Box("wall", {-10, 0, 1}, {1, 1, 1});
    StepOnce();
    // A second step with nothing moved, so the runner is already settled in its cells before
    // anything arrives.
    StepOnce();
    EXPECT_THAT(Heard(runner), ::testing::IsEmpty());
    Box("new", {1.5f, 0, 1});
    StepOnce();
    EXPECT_THAT(Heard(runner), ElementsAre("new"));
    far.GetTransform().SetPosition({0.5f, 0, 1});
    StepOnce();
    EXPECT_THAT(Heard(runner), ElementsAre("new", "far"));
    // The wall's centre stays at x = -10; 1000 wide, it now spans -510 to 490 and so covers the
    // runner without its object having moved.
    wall.GetComponent<BoxCollider>()->SetSize({1000, 1, 1});
    StepOnce();
    EXPECT_THAT(Heard(runner), ElementsAre("new", "far", "wall"));
    Box("floor", {0, -0.5f, 0}, {1000, 1, 1000});
    StepOnce();
    EXPECT_THAT(Heard(runner), ElementsAre("new", "far", "wall", "floor"));
    // One more step with nothing changed: all four pairs must still be held, not just the latest.
    StepOnce();
    EXPECT_EQ(physics().TouchingPairCount(), 4u);
}

// A body that grew without bound (a broken scale or radius) has bounds that are no number of
// the grid's: like a body placed at no number, it meets nothing, while the others go on.
TEST_F(Contacts, ABodyOfEndlessSizeMeetsNothing) {
    GameObject& endless = Sphere("endless", {0, 0, 0}, kInfiniteDistance, true);
    GameObject& runner = Sphere("runner", {0, 0, 0}, 0.5f, true);
    GameObject& ground = Box("ground", {0, 0, 0}, {10, 1, 10});
    StepOnce();
    EXPECT_THAT(Heard(endless), IsEmpty());
    EXPECT_THAT(Heard(runner), ElementsAre("ground"));
    EXPECT_THAT(Heard(ground), ElementsAre("runner"));
}

// A body that moves on into one more cell, on its low side or on its high side, meets what
// lies in that cell (what it had gathered from the cells it stood in does not hold it).
TEST_F(Contacts, BodyReachingIntoAFurtherCellMeetsWhatLiesThere) {
    // The cells are 4 units wide: each runner starts inside one of them.
    GameObject& low = Sphere("low", {6, 0, 1}, 1.0f, true);
    GameObject& high = Sphere("high", {6, 0, 101}, 1.0f, true);
    Box("behind", {3, 0, 1}, {1.2f, 1, 1});
    Box("ahead", {9, 0, 101}, {1.2f, 1, 1});
    StepOnce();
    EXPECT_THAT(Heard(low), IsEmpty());
    EXPECT_THAT(Heard(high), IsEmpty());
    low.GetTransform().SetPosition({4.5f, 0, 1});
    high.GetTransform().SetPosition({7.5f, 0, 101});
    StepOnce();
    EXPECT_THAT(Heard(low), ElementsAre("behind"));
    EXPECT_THAT(Heard(high), ElementsAre("ahead"));
}

TEST_F(Contacts, SameSceneSameOrderOfContacts) {
    auto run = [] {
        World w;
        GameObject& runner = w.CreateObject("runner");
        runner.AddComponent<SphereCollider>(Vector3(0, 0, 0), 2.0f);
        runner.AddComponent<Body>();
        auto& heard = runner.AddComponent<ContactRecorder>().others;
        const char* names[] = {"o0", "o1", "o2", "o3", "o4"};
        for (int i = 0; i < 5; ++i) {
            GameObject& o = w.CreateObject(names[i]);
            o.GetTransform().SetPosition({static_cast<float>(i % 3) - 1.0f, 0, 0});
            o.AddComponent<BoxCollider>();
        }
        w.Step(w.GetTime().FixedDeltaTime());
        // The lambda's deduced return type is a plain vector, so the names are copied out before w
        // and the recorder that owns them are destroyed.
        return heard;
    };
    const auto first = run();
    // Without this check, two runs that both heard nothing would compare equal and pass.
    EXPECT_EQ(first.size(), 5u);
    EXPECT_EQ(run(), first);
}

}  // namespace
}  // namespace duorun::testing

namespace duorun::testing {
namespace {

using Contacts2 = PhysicsWorld;

// Of a pair, the collider that entered the simulation first hears first, whichever of the two
// is the body; a switched-off behaviour hears nothing while its neighbour still does.
TEST_F(Contacts2, TheEarlierColliderHearsFirstAndASwitchedOffBehaviourNothing) {
    for (bool bodyFirst : {true, false}) {
        SCOPED_TRACE(bodyFirst ? "body entered first" : "gate entered first");
        World w;
        std::vector<std::string> order;
        const auto make = [&](const char* name, bool body) -> GameObject& {
            GameObject& o = w.CreateObject(name);
            o.AddComponent<BoxCollider>();
            if (body) o.AddComponent<Body>();
            o.AddComponent<ContactRecorder>().then = [&order, name](GameObject&) {
                order.push_back(name);
            };
            return o;
        };
        GameObject& first = make("first", bodyFirst);
        make("second", !bodyFirst);
        w.Step(w.GetTime().FixedDeltaTime());
        EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));

        // Apart, then together again with the first one's listener switched off.
        first.GetTransform().SetPosition({50, 0, 0});
        w.Step(w.GetTime().FixedDeltaTime());
        auto* deaf = first.GetComponent<ContactRecorder>();
        deaf->SetEnabled(false);
        first.GetTransform().SetPosition({0, 0, 0});
        order.clear();
        w.Step(w.GetTime().FixedDeltaTime());
        EXPECT_EQ(order, (std::vector<std::string>{"second"}));
        EXPECT_EQ(deaf->others.size(), 1u);
    }
}

}  // namespace
}  // namespace duorun::testing
