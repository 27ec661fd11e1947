// The runner plays fair: both halves count when they reach one obstacle together, and a long
// frame carries no half past an obstacle unseen.
#include <gtest/gtest.h>

#include <string>

#include "runner_fixture.h"

namespace duorun::testing {
namespace {

// The level with the runner's halves made in the other order (yellow first), so that their
// colliders take the physics slots the other way round.
std::string WithYellowHalfFirst(std::string text) {
    const std::size_t green = text.find(R"({"name": "Green")");
    const std::size_t yellow = text.find(R"({"name": "Yellow")");
    const std::size_t end = text.find("\n       ]}", yellow);
    // The green block runs up to its closing "]}", then a comma and the yellow block follows.
    const std::size_t greenEnd = text.rfind("]}", yellow) + 2;
    const std::string greenBlock = text.substr(green, greenEnd - green);
    const std::string between = text.substr(greenEnd, yellow - greenEnd);
    const std::string yellowBlock = text.substr(yellow, end - yellow);
    text.replace(green, end - green, yellowBlock + between + greenBlock);
    return text;
}

TEST(FairPlay, BothHalvesInOneObstacleInOneStepLoseWhicheverIsToldFirst) {
    struct Case {
        const char* colour;
        bool yellowHalfFirst;
    };
    const Case cases[] = {{"Green", false}, {"Green", true}, {"Yellow", false}, {"Yellow", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.colour) + (c.yellowHalfFirst ? ", yellow half made first" : ""));
        // On the centre line the obstacle spans both lanes: both halves reach it together.
        std::string text = RunnerLevel(60, Obstacle("Gate", 10, 0.0f, c.colour));
        if (c.yellowHalfFirst) text = WithYellowHalfFirst(text);
        RunnerWorld w(text);
        const auto& parts = w.FindAny("Parts").Children();
        ASSERT_EQ(parts.front()->Name(), c.yellowHalfFirst ? "Yellow" : "Green");
        w.Start();
        for (int i = 0; i < 600 && !w.Broken(w.FindAny("Gate")); ++i) w.Run(RunnerWorld::kFrame);
        ASSERT_TRUE(w.Broken(w.FindAny("Gate")));
        EXPECT_FALSE(w.Player().InGame()) << "the half of the other colour met it too";
        const char* wrongHalf = std::string(c.colour) == "Green" ? "Yellow" : "Green";
        EXPECT_TRUE(w.Broken(w.FindAny(wrongHalf)));
        EXPECT_FALSE(w.Broken(w.FindAny(c.colour)));
    }
}

// One frame far longer than the usual carries the body through an obstacle in its lane: the
// contact is still seen, where the obstacle stands.
TEST(FairPlay, ALongFrameStillMeetsTheObstacleInTheLane) {
    constexpr float kGate = 20.0f;
    for (float frame : {0.05f, 0.2f, 0.33f}) {
        SCOPED_TRACE("a frame of " + std::to_string(frame) + " s");
        // Yellow, in the green half's lane: meeting it loses the run.
        RunnerWorld w(RunnerLevel(60, Obstacle("Gate", kGate, -0.8f, "Yellow")));
        w.Start();
        // Up to just before the gate's near face, at cruising speed.
        auto front = [&] { return w.Player().GetTransform().Position().z + 0.35f; };
        for (int i = 0; i < 600 && front() < kGate - 0.2f - 0.2f; ++i) w.Run(RunnerWorld::kFrame);
        ASSERT_TRUE(w.Player().InGame());
        ASSERT_FALSE(w.Broken(w.FindAny("Gate")));
        const float before = w.Player().GetTransform().Position().z;
        w.world.Step(frame);
        EXPECT_TRUE(w.Broken(w.FindAny("Gate")));
        EXPECT_FALSE(w.Player().InGame());
        EXPECT_TRUE(w.Broken(w.FindAny("Green")));
        // It stopped where it met the gate, not a frame's way beyond it.
        const float z = w.Player().GetTransform().Position().z;
        EXPECT_LT(z, kGate);
        EXPECT_GT(z, before);
    }
}

}  // namespace
}  // namespace duorun::testing
