#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "host/core/scene.h"
#include "physics_fixture.h"

namespace duorun::testing {
namespace {

using RayCasts = PhysicsWorld;

std::vector<std::string> Names(const std::vector<RayHit>& hits) {
    std::vector<std::string> out;
    for (const RayHit& h : hits) out.push_back(h.collider->GetGameObject().Name());
    return out;
}

TEST_F(RayCasts, DownwardRayReturnsEveryHitNearestFirst) {
    // Made out of order on purpose.
    Box("ground", {0, -5, 0}, {10, 1, 10});
    Sphere("ball", {0.2f, 2, 0}, 0.5f);
    Box("step", {0, 0, 0}, {2, 1, 2});
    Box("aside", {5, 0, 0});
    std::vector<RayHit> hits;
    physics().CastRay({0, 10, 0}, {0, -1, 0}, hits);
    ASSERT_THAT(Names(hits), ::testing::ElementsAre("ball", "step", "ground"));
    EXPECT_NEAR(hits[1].distance, 9.5f, 1e-5f);
    EXPECT_NEAR(hits[1].point.y, 0.5f, 1e-5f);
    EXPECT_NEAR(hits[2].point.y, -4.5f, 1e-5f);
    EXPECT_NEAR(hits[2].normal.y, 1.0f, 1e-5f);
    EXPECT_LT(hits[0].distance, hits[1].distance);
}

TEST_F(RayCasts, RaysAcrossACollidersFarBeyondTheGridFindItWithoutWalkingOutThere) {
    // Too far out and too wide for the grid: looked at by every ray, and left out of the
    // bounds that rays walk the grid's cells within.
    Box("far and wide", {1e12f, 0, 0}, {1e11f, 1, 1e11f});
    Box("near", {5, 0, 0});
    std::vector<RayHit> hits;
    physics().CastRay({-10, 0, 0}, {1, 0, 0}, hits);
    ASSERT_THAT(Names(hits), ::testing::ElementsAre("near", "far and wide"));
    physics().CastRay({-10, 0, 0}, {1, 0, 0.04f}, hits);
    EXPECT_THAT(Names(hits), ::testing::ElementsAre("far and wide"));
}

// A ray laid along a face of a box (a runner's forward ray at exactly the height of the
// ground's top) meets the box where it enters it, above as below and on either side.
TEST_F(RayCasts, ARayAlongAFaceMeetsTheBox) {
    Box("block", {0, 0, 0}, {2, 2, 2});
    struct Case {
        const char* what;
        Vector3 origin;
        Vector3 direction;
    };
    const Case cases[] = {
        {"along the top", {-5, 1, 0}, {1, 0, 0}},
        {"along the bottom", {-5, -1, 0}, {1, 0, 0}},
        {"along the far side", {-5, 0, 1}, {1, 0, 0}},
        {"along the near side", {-5, 0, -1}, {1, 0, 0}},
        {"along the right", {1, 0, -5}, {0, 0, 1}},
        {"along the left", {-1, 0, -5}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        std::vector<RayHit> hits;
        physics().CastRay(c.origin, c.direction, hits);
        ASSERT_THAT(Names(hits), ::testing::ElementsAre("block")) << c.what;
        EXPECT_NEAR(hits[0].distance, 4.0f, 1e-5f) << c.what;
    }
}

TEST_F(RayCasts, AnyDirectionAndTurnedShapes) {
    GameObject& box = Box("box", {10, 0, 0}, {2, 2, 2});
    box.GetTransform().SetLocalEulerAngles({0, 45, 0});
    RayHit hit;
    ASSERT_TRUE(physics().CastRayNearest({0, 0, 0}, {3, 0, 0}, hit));
    // The corner of a turned 2 x 2 square points at the ray: sqrt(2) from its centre.
    EXPECT_NEAR(hit.distance, 10.0f - std::sqrt(2.0f), 1e-4f);

    Sphere("ball", {0, 0, 10}, 1.0f);
    const Vector3 diagonal = glm::normalize(Vector3(0, 1, 1));
    ASSERT_TRUE(physics().CastRayNearest(Vector3(0, 0, 10) - diagonal * 5.0f, diagonal, hit));
    EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(hit.normal, -diagonal), 1.0f, 1e-4f);
}

TEST_F(RayCasts, LimitsAndExclusions) {
    GameObject& near = Box("near", {0, 0, 3});
    GameObject& trigger = Box("trigger", {0, 0, 6});
    trigger.GetComponent<BoxCollider>()->SetIsTrigger(true);
    Box("far", {0, 0, 9});
    Box("around", {0, 0, 0}, {2, 2, 2});  // the ray starts inside it
    const Vector3 o(0, 0, 0);
    const Vector3 ahead(0, 0, 1);
    struct Case {
        const char* what;
        float maxDistance;
        TriggerQuery triggers;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"everything ahead", kInfiniteDistance, TriggerQuery::Include, {"near", "trigger", "far"}},
        {"triggers left out", kInfiniteDistance, TriggerQuery::Exclude, {"near", "far"}},
        {"short ray", 5.0f, TriggerQuery::Include, {"near"}},
        {"ends on a face", 5.5f, TriggerQuery::Include, {"near", "trigger"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Names(physics().CastRay(o, ahead, c.maxDistance, c.triggers)), c.expected);
    }
    EXPECT_TRUE(physics().CastRay(o, {0, 0, 0}).empty());
    EXPECT_TRUE(physics().CastRay(o, ahead, -1.0f).empty());
    EXPECT_TRUE(physics().CastRay(o, ahead, std::nanf("")).empty()) << "a reach that is no number";

    near.GetComponent<BoxCollider>()->SetEnabled(false);
    trigger.SetActive(false);
    EXPECT_EQ(Names(physics().CastRay(o, ahead)), std::vector<std::string>{"far"});
}

TEST_F(RayCasts, SeeCollidersWhereTheyStandNow) {
    GameObject& ground = Box("ground", {0, -1, 0}, {4, 1, 4});
    RayHit hit;
    ASSERT_TRUE(physics().CastRayNearest({0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, -0.5f, 1e-5f);
    ground.GetTransform().SetPosition({0, 2, 0});  // no physics step in between
    ASSERT_TRUE(physics().CastRayNearest({0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-5f);
    ground.GetTransform().SetPosition({20, 2, 0});
    EXPECT_FALSE(physics().CastRayNearest({0, 5, 0}, {0, -1, 0}, hit));
}

TEST_F(RayCasts, FlatBoxUnderAScaledParent) {
    GameObject& piece = world.CreateObject("piece");
    piece.GetTransform().SetLocalScale({2, 3, 2});
    piece.GetTransform().SetPosition({0, 1, 0});
    GameObject& floor = piece.CreateChild("floor");
    floor.AddComponent<BoxCollider>(Vector3(0, 0.5f, 0), Vector3(1, 0, 1));
    RayHit hit;
    ASSERT_TRUE(physics().CastRayNearest({0.9f, 10, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-5f);  // 1 + 3 * 0.5
    EXPECT_FALSE(physics().CastRayNearest({1.1f, 10, 0}, {0, -1, 0}, hit));
}

}  // namespace
}  // namespace duorun::testing

namespace duorun::testing {
namespace {

TEST_F(RayCasts, CollidersDeepInTurnedAndScaledTreesStandWhereTheirObjectsDo) {
    GameObject& level = world.CreateObject("level");
    level.GetTransform().SetPosition({10, 0, 0});
    level.GetTransform().SetEulerAngles({0, 90, 0});
    GameObject& piece = level.CreateChild("piece");
    piece.GetTransform().SetLocalPosition({0, 1, 5});
    piece.GetTransform().SetLocalScale({2, 2, 2});
    // Siblings share the piece's placement; the second one is turned against it.
    GameObject& first = piece.CreateChild("first");
    first.GetTransform().SetLocalPosition({1, 0, 0});
    first.AddComponent<BoxCollider>();
    GameObject& second = piece.CreateChild("second");
    second.GetTransform().SetLocalPosition({-2, 0, 0});
    second.GetTransform().SetLocalEulerAngles({0, 0, 45});
    second.AddComponent<BoxCollider>();
    for (GameObject* o : {&first, &second}) {
        SCOPED_TRACE(o->Name());
        const Transform& t = o->GetTransform();
        const Vector3 top = t.TransformPoint({0, 0.5f, 0});
        RayHit hit;
        ASSERT_TRUE(physics().CastRayNearest(t.Position() + Vector3(0, 10, 0), {0, -1, 0}, hit));
        EXPECT_EQ(hit.collider->GetGameObject().Name(), o->Name());
        if (o == &first) {
            EXPECT_NEAR(hit.point.y, top.y, 1e-4f);
        }
        // Just inside and just outside the face that points along the object's own z.
        const Vector3 forward = t.TransformDirection({0, 0, 1});
        const Vector3 above = t.Position() + Vector3(0, 10, 0);
        EXPECT_TRUE(physics().CastRayNearest(above + forward * 0.95f, {0, -1, 0}, hit));
        EXPECT_FALSE(physics().CastRayNearest(above + forward * 1.05f, {0, -1, 0}, hit));
    }
}

// The broad phase keeps what it holds up to date: a collider is found where it stands after
// anything up its chain of parents moved, was re-shaped, or came back, and rays in every
// direction walk the grid's cells to colliders far away.
TEST_F(RayCasts, FindCollidersAfterMovesUpTheirChainAndAcrossManyCells) {
    GameObject& grand = world.CreateObject("grand");
    GameObject& parent = grand.CreateChild("parent");
    GameObject& post = parent.CreateChild("post");
    post.AddComponent<BoxCollider>(Vector3(0, 0, 0), Vector3(1, 1, 1));
    std::vector<RayHit> hits;
    auto downAt = [&](float x, float z) {
        physics().CastRay({x, 10, z}, {0, -1, 0}, hits);
        return Names(hits);
    };
    EXPECT_THAT(downAt(0, 0), ::testing::ElementsAre("post"));
    grand.GetTransform().SetPosition({40, 0, 0});  // ten cells away, moved two levels up
    EXPECT_THAT(downAt(0, 0), ::testing::IsEmpty());
    EXPECT_THAT(downAt(40, 0), ::testing::ElementsAre("post"));
    parent.GetTransform().SetLocalPosition({0, 0, -100});
    EXPECT_THAT(downAt(40, -100), ::testing::ElementsAre("post"));
    post.GetComponent<BoxCollider>()->SetSize({30, 1, 1});  // now across several cells
    EXPECT_THAT(downAt(53, -100), ::testing::ElementsAre("post"));
    post.SetActive(false);
    EXPECT_THAT(downAt(40, -100), ::testing::IsEmpty());
    post.SetActive(true);
    EXPECT_THAT(downAt(40, -100), ::testing::ElementsAre("post"));

    // Long rays over x and z, and a slanted one, from outside everything.
    Box("far", {40, 0, 300});
    Box("side", {-200, 0, -100});
    physics().CastRay({40, 0, -500}, {0, 0, 1}, hits);
    EXPECT_THAT(Names(hits), ::testing::ElementsAre("post", "far"));
    physics().CastRay({100, 0, -100}, {-1, 0, 0}, hits);
    EXPECT_THAT(Names(hits), ::testing::ElementsAre("post", "side"));
    physics().CastRay({-200 - 60, 60, -100 - 60}, {1, -1, 1}, hits);
    EXPECT_THAT(Names(hits), ::testing::ElementsAre("side"));
    physics().CastRay({40, 0, -500}, {0, 0, 1}, hits, 450.0f);
    EXPECT_THAT(Names(hits), ::testing::ElementsAre("post")) << "the far one is out of reach";
}

// Placements are kept from cast to cast for whatever did not move; what a kept placement
// stands on changing in any way is seen: colliders that join a moving object's subtree or are
// moved into it, a parent that turns while its child stays put, and a new object that takes a
// destroyed one's place in memory with as many moves behind it.
TEST_F(RayCasts, KeptPlacementsFollowEveryChangeBelowAndAbove) {
    std::vector<RayHit> hits;
    auto downAt = [&](float x, float z) {
        physics().CastRay({x, 10, z}, {0, -1, 0}, hits);
        return Names(hits);
    };
    GameObject& c = world.CreateObject("c");
    c.AddComponent<BoxCollider>();
    c.GetTransform().SetLocalPosition({0, 0, -3});
    GameObject& holder = world.CreateObject("holder");
    GameObject& a = holder.CreateChild("a");
    a.AddComponent<BoxCollider>();
    for (float x : {4.0f, 8.0f}) {
        holder.GetTransform().SetPosition({x, 0, 0});
        EXPECT_THAT(downAt(x, 0), ::testing::ElementsAre("a"));
    }
    // b joins without moving: its box stands off its object's origin.
    GameObject& b = holder.CreateChild("b");
    b.AddComponent<BoxCollider>(Vector3(0, 0, 3), Vector3(1, 1, 1));
    for (float x : {12.0f, 16.0f}) {
        holder.GetTransform().SetPosition({x, 0, 0});
        EXPECT_THAT(downAt(x, 0), ::testing::ElementsAre("a"));
        EXPECT_THAT(downAt(x, 3), ::testing::ElementsAre("b"));
    }
    c.GetTransform().SetParent(&holder.GetTransform(), false);
    for (float x : {4.0f, 8.0f}) {
        holder.GetTransform().SetPosition({x, 0, 0});
        EXPECT_THAT(downAt(x, -3), ::testing::ElementsAre("c"));
        EXPECT_THAT(downAt(x, 3), ::testing::ElementsAre("b"));
    }
    b.GetComponent<BoxCollider>()->SetEnabled(false);
    holder.GetTransform().SetPosition({20, 0, 0});
    EXPECT_THAT(downAt(20, 3), ::testing::IsEmpty());
    EXPECT_THAT(downAt(20, -3), ::testing::ElementsAre("c"));

    // Turning the holder swings its children round it: b (on again) ends up across x.
    b.GetComponent<BoxCollider>()->SetEnabled(true);
    holder.GetTransform().SetEulerAngles({0, 90, 0});
    EXPECT_THAT(downAt(23, 0), ::testing::ElementsAre("b"));
    EXPECT_THAT(downAt(17, 0), ::testing::ElementsAre("c"));
    a.GetTransform().SetLocalPosition({0, 0, 6});
    EXPECT_THAT(downAt(26, 0), ::testing::ElementsAre("a"));
    EXPECT_THAT(downAt(23, 0), ::testing::ElementsAre("b")) << "its sibling moved, not b";

    // A parent that moved once, destroyed, and a new one moved once: memory often gives the
    // new one the old one's place.
    for (int round = 0; round < 4; ++round) {
        GameObject& parent = world.CreateObject("parent");
        const float x = round % 2 == 0 ? -40.0f : -80.0f;
        parent.GetTransform().SetLocalPosition({x, 0, 0});
        parent.CreateChild("child").AddComponent<BoxCollider>();
        EXPECT_THAT(downAt(x, 0), ::testing::ElementsAre("child")) << round;
        world.Destroy(parent);
        world.Step(0.0f);
    }
}

}  // namespace
}  // namespace duorun::testing

namespace duorun::testing {
namespace {

using RayCasts2 = PhysicsWorld;

// Hits at one distance come in the order their colliders entered, not in the order of the
// slots they happen to fill after others were freed.
TEST_F(RayCasts2, HitsAtEqualDistanceComeInTheOrderTheirCollidersEntered) {
    world.Destroy(Box("gone0", {20, 0, 0}));
    world.Destroy(Box("gone1", {30, 0, 0}));
    StepOnce();
    Box("older", {0, 0, 0}, {2, 1, 2});
    Box("newer", {0, 0, 0}, {2, 1, 2});
    std::vector<RayHit> hits;
    physics().CastRay({0, 10, 0}, {0, -1, 0}, hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_THAT(Names(hits), ::testing::ElementsAre("older", "newer"));
    EXPECT_EQ(hits[0].distance, hits[1].distance);
}

// The colliders of an unloaded scene leave the simulation, and their slots serve new ones.
TEST_F(RayCasts2, CollidersOfAnUnloadedSceneAreGone) {
    Scene& piece = world.CreateScene("piece");
    GameObject& gone = world.CreateObject("gone", &piece);
    gone.AddComponent<BoxCollider>(Vector3(0, 0, 0), Vector3(2, 1, 2));
    StepOnce();
    std::vector<RayHit> hits;
    physics().CastRay({0, 10, 0}, {0, -1, 0}, hits);
    ASSERT_THAT(Names(hits), ::testing::ElementsAre("gone"));
    world.UnloadSceneNow(piece);
    physics().CastRay({0, 10, 0}, {0, -1, 0}, hits);
    EXPECT_THAT(Names(hits), ::testing::IsEmpty());
    Box("new", {0, 0, 0});
    StepOnce();
    physics().CastRay({0, 10, 0}, {0, -1, 0}, hits);
    EXPECT_THAT(Names(hits), ::testing::ElementsAre("new"));
}

// A parent moved back onto the world's origin, unturned and unscaled, takes its children along.
TEST_F(RayCasts2, AParentMovedOntoTheOriginTakesItsChildrenAlong) {
    GameObject& parent = world.CreateObject("parent");
    parent.GetTransform().SetPosition({20, 0, 0});
    parent.CreateChild("child").AddComponent<BoxCollider>();
    std::vector<RayHit> hits;
    physics().CastRay({20, 10, 0}, {0, -1, 0}, hits);
    ASSERT_THAT(Names(hits), ::testing::ElementsAre("child"));
    parent.GetTransform().SetPosition({0, 0, 0});
    physics().CastRay({0, 10, 0}, {0, -1, 0}, hits);
    EXPECT_THAT(Names(hits), ::testing::ElementsAre("child"));
    physics().CastRay({20, 10, 0}, {0, -1, 0}, hits);
    EXPECT_THAT(Names(hits), ::testing::IsEmpty());
}

// A body whose placement is no number (a broken move) stands nowhere: no ray meets it.
TEST_F(RayCasts2, ABodyPlacedAtNoNumberIsNeverHit) {
    Sphere("lost", {std::nanf(""), 0, 0}, 0.5f, true);
    Box("lost box", {0, std::nanf(""), 0}, {1, 1, 1}, true);
    Box("ground", {0, -5, 0}, {10, 1, 10});
    StepOnce();
    std::vector<RayHit> hits;
    physics().CastRay({0, 10, 0}, {0, -1, 0}, hits);
    EXPECT_THAT(Names(hits), ::testing::ElementsAre("ground"));
}

// Every collider whose bounds meet a box: in the order they entered, triggers left out when
// asked, over a box too large for the grid too; a box that is no number meets nothing.
TEST_F(RayCasts2, OverlapBoxFindsWhatTheBoxMeets) {
    Box("first", {0, 0, 0});
    GameObject& trigger = Box("trigger", {3, 0, 0});
    trigger.GetComponent<BoxCollider>()->SetIsTrigger(true);
    Box("far", {500, 0, 500});
    Sphere("body", {1.5f, 0, 0}, 0.5f, true);
    std::vector<Collider*> found;
    const auto names = [&found] {
        std::vector<std::string> out;
        for (const Collider* c : found) out.push_back(c->GetGameObject().Name());
        return out;
    };
    struct Case {
        const char* what;
        Aabb box;
        TriggerQuery triggers;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"around the first", {{-1, -1, -1}, {0.6f, 1, 1}}, TriggerQuery::Include, {"first"}},
        {"along the row",
         {{-1, -1, -1}, {4, 1, 1}},
         TriggerQuery::Include,
         {"first", "trigger", "body"}},
        {"triggers left out", {{-1, -1, -1}, {4, 1, 1}}, TriggerQuery::Exclude, {"first", "body"}},
        {"beyond the grid's reach",
         {{-1e6f, -1, -1e6f}, {1e6f, 1, 1e6f}},
         TriggerQuery::Include,
         {"first", "trigger", "far", "body"}},
        {"between them", {{5, -1, -1}, {6, 1, 1}}, TriggerQuery::Include, {}},
        {"no number", {{std::nanf(""), -1, -1}, {4, 1, 1}}, TriggerQuery::Include, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        physics().OverlapBox(c.box, found, c.triggers);
        EXPECT_EQ(names(), c.expected);
    }
}

// Rays in every direction over a field of balls spread across many grid cells find exactly
// the balls a scan of every ball finds, at the same distances: the walk from cell to cell
// leaves none out, whichever way the ray runs and wherever it starts or stops.
TEST_F(RayCasts2, RaysOverAFieldFindWhatAScanOfEveryBallFinds) {
    constexpr float kRadius = 0.6f;
    std::uint32_t seed = 12345;
    const auto next = [&seed](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / 16777216.0f;
    };
    std::vector<Vector3> centres;
    for (int x = -40; x <= 40; x += 5)
        for (int z = -40; z <= 40; z += 5) {
            centres.push_back({x + next(-1.5f, 1.5f), next(-0.3f, 0.3f), z + next(-1.5f, 1.5f)});
            Sphere("ball" + std::to_string(centres.size() - 1), centres.back(), kRadius);
        }
    StepOnce();
    std::vector<RayHit> hits;
    int checked = 0;
    for (int ray = 0; ray < 400; ++ray) {
        const Vector3 origin(next(-55, 55), 0.0f, next(-55, 55));
        // every eighth ray runs along an axis or a diagonal, the others any way
        const float angle =
            ray % 8 == 0 ? static_cast<float>(ray / 8 % 8) * 45.0f : next(0.0f, 360.0f);
        const Vector3 dir(std::cos(glm::radians(angle)), 0.0f, std::sin(glm::radians(angle)));
        const float reach = next(5.0f, 150.0f);
        std::vector<std::pair<float, std::string>> expected;
        bool clear = true;
        for (std::size_t i = 0; i < centres.size(); ++i) {
            const Vector3 to = origin - centres[i];
            const float b = glm::dot(to, dir);
            const float c = glm::dot(to, to) - kRadius * kRadius;
            const float disc = b * b - c;
            const float t = -b - std::sqrt(std::max(disc, 0.0f));
            // no ray starts in a ball, grazes one or ends at one's edge
            if (c <= 0.01f || std::abs(disc) < 1e-2f || (disc > 0 && std::abs(t - reach) < 1e-2f))
                clear = false;
            if (disc > 0 && t >= 0 && t <= reach)
                expected.push_back({t, "ball" + std::to_string(i)});
        }
        if (!clear) continue;
        ++checked;
        std::sort(expected.begin(), expected.end());
        physics().CastRay(origin, dir, hits, reach);
        ASSERT_EQ(hits.size(), expected.size()) << "ray " << ray;
        for (std::size_t k = 0; k < hits.size(); ++k) {
            EXPECT_EQ(hits[k].collider->GetGameObject().Name(), expected[k].second)
                << "ray " << ray;
            // single precision over up to 150 m
            EXPECT_NEAR(hits[k].distance, expected[k].first, 1e-3f + 3e-5f * expected[k].first)
                << "ray " << ray;
        }
    }
    EXPECT_GT(checked, 300);
}

// A long box laid across the ray's path is found along its whole length, not only where its
// unturned shape would be.
TEST_F(RayCasts2, ALongTurnedBoxIsFoundAlongItsWholeLength) {
    GameObject& beam = Box("beam", {0, 0, 0}, {1, 6, 1});
    beam.GetTransform().SetLocalEulerAngles({0, 0, 90});
    StepOnce();
    for (const float x : {-2.8f, -1.0f, 0.0f, 1.5f, 2.8f}) {
        RayHit hit;
        ASSERT_TRUE(physics().CastRayNearest({x, 5, 0.3f}, {0, -1, 0}, hit)) << x;
        EXPECT_NEAR(hit.distance, 4.5f, 1e-4f) << x;
    }
    RayHit miss;
    EXPECT_FALSE(physics().CastRayNearest({3.2f, 5, 0}, {0, -1, 0}, miss));
    // Its world bounds are the turned box's.
    const Aabb bounds = beam.GetComponent<BoxCollider>()->WorldBounds();
    for (int axis = 0; axis < 3; ++axis) {
        const float half = axis == 0 ? 3.0f : 0.5f;
        EXPECT_NEAR(bounds.min[axis], -half, 1e-5f) << axis;
        EXPECT_NEAR(bounds.max[axis], half, 1e-5f) << axis;
    }
}

}  // namespace
}  // namespace duorun::testing

namespace duorun::testing {
namespace {

using BoxQueries = PhysicsWorld;

std::vector<std::string> Sorted(const std::vector<Collider*>& colliders) {
    std::vector<std::string> out;
    for (const Collider* c : colliders) out.push_back(c->GetGameObject().Name());
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(BoxQueries, TheCellsUnderABoxHoldEveryColliderItMeetsWhileTheGridHoldsTheSame) {
    GameObject& near = Box("near", {1.0f, 0, 1.0f});
    Box("far", {100.0f, 0, 100.0f});
    Box("wide", {0, -1.0f, 0}, {1000.0f, 0.1f, 1000.0f});
    Sphere("body", {0, 0, 0}, 0.5f, true);
    const Aabb box{{-1.0f, -1e30f, -1.0f}, {3.0f, 1e30f, 3.0f}};
    std::vector<Collider*> found;
    physics().OverlapBox(box, found, TriggerQuery::Include, QueryOrder::Any);
    EXPECT_EQ(Sorted(found), (std::vector<std::string>{"body", "near", "wide"}));
    glm::ivec2 lo;
    glm::ivec2 hi;
    ASSERT_TRUE(physics().CollidersInCells(box, found, lo, hi));
    // The grid's own colliders, the one too large for it included; bodies are asked apart.
    EXPECT_EQ(Sorted(found), (std::vector<std::string>{"near", "wide"}));
    glm::ivec2 cellsLo;
    glm::ivec2 cellsHi;
    ASSERT_TRUE(physics().CellsOf(box, cellsLo, cellsHi));
    EXPECT_EQ(lo, cellsLo);
    EXPECT_EQ(hi, cellsHi);
    physics().BodyColliders(found);
    EXPECT_EQ(Sorted(found), std::vector<std::string>{"body"});

    // Within its cell the collider moves without a change of the grid; into other cells, with
    // one.
    const std::uint64_t version = physics().GridVersion();
    near.GetTransform().SetPosition({1.2f, 0, 1.3f});
    EXPECT_EQ(physics().GridVersion(), version);
    near.GetTransform().SetPosition({9.0f, 0, 9.0f});
    EXPECT_NE(physics().GridVersion(), version);
    ASSERT_TRUE(physics().CollidersInCells(box, found, lo, hi));
    EXPECT_EQ(Sorted(found), std::vector<std::string>{"wide"});
    // A box too large for the grid has no cells to tell.
    EXPECT_FALSE(
        physics().CollidersInCells({{-500.0f, 0, -500.0f}, {500.0f, 0, 500.0f}}, found, lo, hi));
    EXPECT_TRUE(found.empty());
}

TEST_F(BoxQueries, ABoxFitsTheGridUpToSixtyFourCells) {
    // Boxes placed inside whole cells (4 units each) away from the origin on both axes: what
    // fits is the number of cells covered, whatever their coordinates.
    struct Case {
        glm::ivec2 lo;
        glm::ivec2 cells;
        bool fits;
    };
    const Case cases[] = {
        {{-3, 5}, {8, 8}, true},   {{-3, 5}, {9, 8}, false},   {{-3, 5}, {8, 9}, false},
        {{6, -9}, {64, 1}, true},  {{6, -9}, {1, 64}, true},   {{6, -9}, {65, 1}, false},
        {{6, -9}, {1, 65}, false}, {{-40, -40}, {1, 1}, true},
    };
    const float size = physics().CellSize();
    for (const Case& c : cases) {
        const glm::ivec2 last = c.lo + c.cells - 1;
        const Aabb box{
            {static_cast<float>(c.lo.x) * size + 0.5f, 0, static_cast<float>(c.lo.y) * size + 0.5f},
            {static_cast<float>(last.x) * size + 3.5f, 1.0f,
             static_cast<float>(last.y) * size + 3.5f}};
        glm::ivec2 lo;
        glm::ivec2 hi;
        EXPECT_EQ(physics().CellsOf(box, lo, hi), c.fits) << c.cells.x << "x" << c.cells.y;
        if (c.fits) {
            EXPECT_EQ(lo, c.lo) << c.cells.x << "x" << c.cells.y;
            EXPECT_EQ(hi, last) << c.cells.x << "x" << c.cells.y;
        }
        std::vector<Collider*> found;
        EXPECT_EQ(physics().CollidersInCells(box, found, lo, hi), c.fits)
            << c.cells.x << "x" << c.cells.y;
    }
}

}  // namespace
}  // namespace duorun::testing
