#include <gtest/gtest.h>

#include "host/core/game_object.h"
#include "host/core/world.h"
#include "host/render/fracture.h"
#include "host/render/mesh_renderer.h"
#include "runner/obstacle_behaviour.h"
#include "runner/obstacle_move_behaviour.h"

namespace duorun {
namespace {

constexpr float kFrame = 0.125f;

struct Plateau {
    float x;
    float seconds;
};

// Runs of frames in which the obstacle stood still, longer than one frame, in order.
std::vector<Plateau> Rests(World& world, const Transform& t, float seconds) {
    std::vector<Plateau> rests;
    float last = t.LocalPosition().x;
    int run = 1;
    const int frames = static_cast<int>(seconds / kFrame);
    for (int i = 0; i <= frames; ++i) {
        const bool ended = i == frames;
        if (!ended) world.Step(kFrame);
        const float x = t.LocalPosition().x;
        if (!ended && x == last) {
            ++run;
            continue;
        }
        if (run > 1) rests.push_back({last, static_cast<float>(run - 1) * kFrame});
        last = x;
        run = 1;
    }
    return rests;
}

ObstacleMoveBehaviour& MovingObstacle(World& world, float x, bool move = true) {
    GameObject& o = world.CreateObject("obstacle");
    o.GetTransform().SetLocalPosition({x, 0.5f, 30});
    // Added inactive so that the settings are in place before it is enabled.
    o.SetActive(false);
    auto& mover = o.AddComponent<ObstacleMoveBehaviour>();
    mover.SetIsMove(move);
    o.SetActive(true);
    return mover;
}

TEST(ObstacleMoves, SlideAwayFromTheirSideFirstAndRestBetweenSlides) {
    struct Case {
        float startX;
        float first;
    };
    for (const Case c : {Case{0.3f, -1.0f}, Case{-0.3f, 1.0f}, Case{0.0f, 1.0f}}) {
        SCOPED_TRACE(c.startX);
        World world;
        ObstacleMoveBehaviour& mover = MovingObstacle(world, c.startX);
        const std::vector<Plateau> rests = Rests(world, mover.GetTransform(), 17.0f);
        ASSERT_GE(rests.size(), 3u);
        const float expected[] = {c.first, -c.first, c.first};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(rests[i].x, expected[i]);
            // The rest, plus the slide's last quarter-second check at the target.
            EXPECT_GE(rests[i].seconds, 5.0f);
            EXPECT_LE(rests[i].seconds, 5.5f);
        }
        EXPECT_EQ(mover.GetTransform().LocalPosition().y, 0.5f);
        EXPECT_EQ(mover.GetTransform().LocalPosition().z, 30.0f);
    }
}

TEST(ObstacleMoves, StopHoldsTheObstacleMidSlideUntilEnabledAgain) {
    World world;
    ObstacleMoveBehaviour& mover = MovingObstacle(world, 0.3f);
    world.Step(kFrame);
    world.Step(kFrame);
    const float held = mover.GetTransform().LocalPosition().x;
    EXPECT_LT(held, 0.3f);
    EXPECT_GT(held, -1.0f);
    mover.Stop();
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
    for (int i = 0; i < 100; ++i) world.Step(kFrame);
    EXPECT_EQ(mover.GetTransform().LocalPosition().x, held);

    // Enabling it again starts over from where it stands (left of the middle: to +1 first).
    mover.SetEnabled(false);
    mover.SetEnabled(true);
    for (int i = 0; i < 8; ++i) world.Step(kFrame);
    EXPECT_EQ(mover.GetTransform().LocalPosition().x, 1.0f);
}

TEST(ObstacleMoves, DisablingEndsTheSlide) {
    World world;
    ObstacleMoveBehaviour& mover = MovingObstacle(world, -0.3f);
    world.Step(kFrame);
    mover.SetEnabled(false);
    const float held = mover.GetTransform().LocalPosition().x;
    for (int i = 0; i < 20; ++i) world.Step(kFrame);
    EXPECT_EQ(mover.GetTransform().LocalPosition().x, held);
}

TEST(ObstacleMoves, WithoutIsMoveNeverMoves) {
    World world;
    ObstacleMoveBehaviour& mover = MovingObstacle(world, 0.3f, /*move=*/false);
    EXPECT_FALSE(mover.Enabled());
    mover.SetEnabled(true);
    EXPECT_FALSE(mover.Enabled());
    for (int i = 0; i < 80; ++i) world.Step(kFrame);
    EXPECT_EQ(mover.GetTransform().LocalPosition().x, 0.3f);
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

TEST(Obstacles, DisableShattersEveryPieceStillThere) {
    World world;
    GameObject& o = world.CreateObject("obstacle");
    auto& obstacle = o.AddComponent<ObstacleBehaviour>();
    obstacle.SetType(ColorPartType::Yellow);
    EXPECT_EQ(obstacle.Type(), ColorPartType::Yellow);
    obstacle.Disable();  // no pieces: nothing happens

    std::vector<MeshFracture*> pieces;
    std::vector<Ref<MeshFracture>> refs;
    for (int i = 0; i < 3; ++i) {
        GameObject& piece = o.CreateChild(std::to_string(i).insert(0, "piece"));
        piece.AddComponent<MeshRenderer>();
        pieces.push_back(&piece.AddComponent<MeshFracture>());
        refs.push_back(pieces.back());
    }
    world.Destroy(pieces[1]->GetGameObject());
    world.Step(kFrame);
    obstacle.SetFractureGeometry(refs);
    obstacle.Disable();
    EXPECT_TRUE(pieces[0]->IsBroken());
    EXPECT_TRUE(pieces[2]->IsBroken());
    EXPECT_FALSE(pieces[2]->GetGameObject().GetComponent<MeshRenderer>()->IsVisible());
}

// Where a moving obstacle says it will be matches where it then is, through slides and rests.
TEST(ObstacleMove, ForeseesItsOwnScheduleOfSlidesAndRests) {
    constexpr float kStep = 1.0f / 60.0f;
    struct Case {
        // seconds after enabling at which it is asked, and how far ahead
        float askedAt;
        float ahead;
        float expected;
    };
    // From 0.3: to -1 over 0.5 s, rest 5 s, to +1 over 0.5 s, rest 5 s, to -1 ... (each
    // phase ends on the frame after its time is up).
    const Case cases[] = {
        {0.0f, 0.25f, -0.35f}, {0.0f, 3.0f, -1.0f}, {0.0f, 5.75f, 0.0f},
        {2.0f, 4.5f, 1.0f},    {5.6f, 0.25f, 0.4f}, {6.0f, 5.5f, -1.0f},
        {6.0f, 5.25f, 0.0f},   {0.1f, 8.0f, 1.0f},  {0.2f, 0.0f, -0.22f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("asked at " + std::to_string(c.askedAt) + " for " + std::to_string(c.ahead));
        World world;
        ObstacleMoveBehaviour& mover = MovingObstacle(world, 0.3f);
        const Transform& t = mover.GetTransform();
        for (int i = 0; i < static_cast<int>(c.askedAt / kStep + 0.5f); ++i) world.Step(kStep);
        const float foreseen = mover.LocalXAfter(c.ahead);
        for (int i = 0; i < static_cast<int>(c.ahead / kStep + 0.5f); ++i) world.Step(kStep);
        // Phases end by whole frames: within a frame's slide (4 units a second) of what
        // comes, a few frames' further out.
        const float frames = c.ahead > 6.0f ? 4.0f : 1.0f;
        EXPECT_NEAR(foreseen, t.LocalPosition().x, 0.07f * frames);
        EXPECT_NEAR(foreseen, c.expected, 0.07f * frames + 0.07f);
    }
    World world;
    ObstacleMoveBehaviour& stopped = MovingObstacle(world, 0.3f);
    world.Step(0.1f);
    stopped.Stop();
    EXPECT_FALSE(stopped.IsMoving());
    EXPECT_EQ(stopped.LocalXAfter(3.0f), stopped.GetTransform().LocalPosition().x);
}

}  // namespace
}  // namespace duorun
