/*
 * Drives the finish stage by itself: a level is written as JSON text with chosen objects along a
 * path, loaded, and its LevelBehaviour is told to begin the stage with a known score and speed.
 * Block, Wall and EndObject each return one object as text, and a test joins them with commas in
 * the order in which they are to be made. Begin must come first in a test, because the other
 * helpers read the world it builds. The tests then step frames and read the score, the follower's
 * speed, the broken pieces, the chest's animation and the level state.
 */
#include <gtest/gtest.h>

#include "host/render/animation.h"
#include "host/render/mesh_renderer.h"
#include "host/ui/text_label.h"
#include "runner/finish_multiplier_component.h"
#include "runner/level_behaviour.h"
#include "runner_fixture.h"

namespace duorun::testing {
namespace {

using State = LevelManager::LevelStateType;

// The factor gives the block its name and id, such as X5, and the references inside it point back
// at that id, so two blocks in one level need different factors. The box is 0.4 deep and centred
// on z, so a block at z 10 has its near face at 9.8.
std::string Block(int factor, float z, float xMin = 0, float xMax = 0) {
    // Appended rather than `"X" + std::to_string(...)`: GCC 12 at -O3 reports a false
    // -Wrestrict on that form.
    std::string id = "X";
    id += std::to_string(factor);
    return R"({"name": ")" + id + R"(", "id": ")" + id + R"(", "components": [
        {"type": "Transform", "fields": {"localPosition": [0, 0, )" +
           std::to_string(z) + R"(]}},
        {"type": "BoxCollider", "fields": {"center": [0, 0.5, 0], "size": [1, 1, 0.4]}},
        {"type": "MeshFracture"},
        {"type": "ObstacleBehaviour"},
        {"type": "FinishMultiplierComponent", "fields": {"_multiplier": )" +
           std::to_string(factor) + R"(, "_multiplierText": {"ref": ")" + id +
           R"(label", "component": "TextLabel"},
           "_fractureGeometry": {"ref": ")" +
           id + R"(", "component": "MeshFracture"},
           "_obstacleBehaviour": {"ref": ")" +
           id + R"(", "component": "ObstacleBehaviour"},
           "_multiplierBody": {"ref": ")" +
           id + R"(", "component": "Transform"},
           "_positionXOffset": [)" +
           std::to_string(xMin) + ", " + std::to_string(xMax) + R"(]}}],
      "children": [{"name": "Label", "id": ")" +
           id + R"(label", "components": [{"type": "TextLabel"}]}]})";
}

// The id is fixed, so a level takes one wall. Unlike a block it carries the Obstacle tag and no
// multiplier, and its ObstacleBehaviour lists its own MeshFracture as the piece to shatter.
std::string Wall(float z, float x = 0) {
    return R"({"name": "Wall", "id": "wall", "tag": "Obstacle", "components": [
        {"type": "Transform", "fields": {"localPosition": [)" +
           std::to_string(x) + ", 0, " + std::to_string(z) + R"(]}},
        {"type": "BoxCollider", "fields": {"center": [0, 0.5, 0], "size": [1, 1, 0.4]}},
        {"type": "MeshFracture"},
        {"type": "ObstacleBehaviour", "fields": {"_fractureGeometry": [{"ref": "wall", "component": "MeshFracture"}]}}]})";
}

// At 5 wide it is met wherever a drag has put the body, since the holder stays within 1.65 of the
// centre. It has no MeshFracture, so Broken() must not be asked about it.
std::string EndObject(float z) {
    return R"({"name": "End", "tag": "Finish", "components": [
        {"type": "Transform", "fields": {"localPosition": [0, 0, )" +
           std::to_string(z) + R"(]}},
        {"type": "BoxCollider", "fields": {"center": [0, 0.5, 0], "size": [5, 1, 0.4]}}]})";
}

// A finish path of `length` from z = 0, its body, and `extras`; the runner's track is
// elsewhere and never reaches its end.
std::string FinishLevel(float length, const std::string& extras) {
    // Off to the side of the runner's track, so the runner meets none of it.
    return RunnerLevel(500, R"({"name": "FinishArea", "components": [
        {"type": "Transform", "fields": {"localPosition": [20, 0, 0]}}], "children": [
      {"name": "FinishPath", "id": "finishPath", "components": [
        {"type": "Spline", "fields": {"nodes": [[0, 0, 0], [0, 0, )" +
                                std::to_string(length) + R"(]]}},
        {"type": "SplineFollower", "fields": {"FollowOnEnable": true, "UseSpeedMode": true,
          "Speed": 0, "smoothRotation": false, "Follower": {"ref": "rig", "component": "Transform"}}}]},
      {"name": "Rig", "id": "rig", "children": [{"name": "Holder", "id": "holder", "children": [
        {"name": "Body", "id": "body", "components": [
          {"type": "Transform", "fields": {"localPosition": [0, 0.5, 0]}},
          {"type": "SphereCollider", "fields": {"radius": 0.4}}, {"type": "Body"},
          {"type": "MeshRenderer", "enabled": false}, {"type": "MeshFracture"},
          {"type": "FinishPlayerBehaviour", "fields": {
            "_splineFollower": {"ref": "finishPath", "component": "SplineFollower"},
            "_yellow": {"ref": "fy", "component": "Transform"},
            "_green": {"ref": "fg", "component": "Transform"}}}]},
        {"name": "FinishYellow", "id": "fy", "active": false},
        {"name": "FinishGreen", "id": "fg", "active": false}]}]},
      {"name": "Chest", "id": "chest", "components": [{"type": "Animation", "fields": {
          "clips": [{"name": "Open", "length": 1}], "clip": "Open"}}]})" +
                                (extras.empty() ? "" : ",\n" + extras) + "]}");
}

class FinishStage : public ::testing::Test {
protected:
    // The score is set after Start() and before the stage begins, so that startScore is what the
    // blocks multiply. The two points passed on lie half a unit either side of the path, which
    // runs at x 20. Calling Begin again replaces the world and leaves references into the old one
    // dangling.
    void Begin(const std::string& extras, int startScore = 12, float length = 60) {
        std::string text = FinishLevel(length, extras);
        // The level's chest.
        text.replace(
            text.find(R"({"type": "LevelBehaviour"})"), 26,
            R"({"type": "LevelBehaviour", "fields": {"_chestAnimation": {"ref": "chest", "component": "Animation"}}})");
        w = std::make_unique<RunnerWorld>(text);
        w->Start();
        ScoreManager::Instance()->SetScore(startScore);
        level().FinishStage({20.5f, 0.75f, 0}, {19.5f, 0.75f, 0}, 8.0f);
    }
    LevelBehaviour& level() { return *w->world.FindFirstObjectOfType<LevelBehaviour>(); }
    FinishPlayerBehaviour& body() {
        return *w->world.FindFirstObjectOfType<FinishPlayerBehaviour>();
    }
    // The limit, 1200 frames by default, lets a stage that never ends fall through to the test's
    // expectations instead of looping for ever. It returns right after the frame in which the body
    // stops being active, so delays that start then are still running.
    void RunUntilOver(float seconds = 20) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && body().IsActive(); ++i)
            w->Run(RunnerWorld::kFrame);
    }
    int Score() { return ScoreManager::Instance()->Score(); }

    std::unique_ptr<RunnerWorld> w;
};

// At 8 units a second the body, radius 0.4, touches the first block at z 4.4 after about 0.55 s,
// and at 8.5 the second at z 9.4 after about 1.14 s. The third is due near 1.7 s, so the checks at
// 0.95 s and 1.55 s each fall between two blocks. Each hit adds 0.5 to the speed.
TEST_F(FinishStage, EachBlockSetsTheStartScoreTimesItsFactorAndSpeedsUp) {
    Begin(Block(2, 5) + "," + Block(5, 10) + "," + Block(3, 15) + "," + EndObject(25));
    w->Run(0.95f);
    EXPECT_EQ(Score(), 24);
    EXPECT_FLOAT_EQ(body().Follower()->Speed, 8.5f);
    w->Run(0.6f);
    EXPECT_EQ(Score(), 60) << "12 x 5, not 24 x 5";
    EXPECT_FLOAT_EQ(body().Follower()->Speed, 9.0f);
    RunUntilOver();
    EXPECT_EQ(Score(), 36) << "a lower factor later lowers the score";
}

// One frame far longer than the usual carries the body through a block: it still counts.
TEST_F(FinishStage, ALongFrameStillHitsTheBlockOnThePath) {
    constexpr float kBlock = 10.0f;
    // At 8 units a second these frames cover 0.4, 1.6 and 2.64 units. The first ends with the body
    // inside the block, while the other two would end with it wholly past the far side.
    for (float frame : {0.05f, 0.2f, 0.33f}) {
        SCOPED_TRACE("a frame of " + std::to_string(frame) + " s");
        Begin(Block(5, kBlock) + "," + EndObject(40));
        // Up to just before the block's near face (the body's radius is 0.4).
        auto front = [&] { return body().GetTransform().Position().z + 0.4f; };
        // The gap of 0.15 is more than one usual frame's way (8 / 60, about 0.133), so the loop
        // cannot end with the body already touching the block.
        for (int i = 0; i < 600 && front() < kBlock - 0.2f - 0.15f; ++i)
            w->Run(RunnerWorld::kFrame);
        ASSERT_EQ(Score(), 12);
        w->world.Step(frame);
        EXPECT_EQ(Score(), 60);
        EXPECT_TRUE(w->Broken(w->FindAny("X5")));
    }
}

// Zero times any factor is zero: the block at z 5 is still on the path, and the end object behind
// it finishes the stage.
TEST_F(FinishStage, StartScoreZeroStaysZero) {
    Begin(Block(5, 5) + "," + EndObject(10), 0);
    RunUntilOver();
    EXPECT_EQ(Score(), 0);
}

// The chest is checked in the frame the stage ends, while the level is still Playing; only after
// WinLevelDelay does the state turn to Won.
TEST_F(FinishStage, EndObjectOpensTheChestAtOnceWithoutShattering) {
    Begin(EndObject(5));
    RunUntilOver();
    EXPECT_TRUE(level().ChestAnimation()->IsPlaying());
    EXPECT_EQ(LevelManager::Instance()->LevelState(), State::Playing) << "the win comes later";
    EXPECT_FALSE(w->Broken(w->FindAny("Body")));
    EXPECT_EQ(body().Follower()->Speed, 0.0f);
    w->Run(w->Settings().WinLevelDelay + 0.05f);
    EXPECT_EQ(LevelManager::Instance()->LevelState(), State::Won);
}

// The end object stands behind the wall, so a chest that had opened would mean the body went on
// past z 5.
TEST_F(FinishStage, AWallShattersTheBodyAndOpensNoChest) {
    Begin(Wall(5) + "," + EndObject(15));
    RunUntilOver();
    EXPECT_TRUE(w->Broken(w->FindAny("Body")));
    EXPECT_TRUE(w->Broken(w->FindAny("Wall")));
    EXPECT_TRUE(level().ChestAnimation()->CurrentClip().empty());
}

// The order of the extras decides this case: with the wall written first it becomes the case of
// the next test. 12 x 4 gives 48.
TEST_F(FinishStage, AWallMetInTheSameStepAfterABlockIsIgnored) {
    // Block and wall stand in one place: the body meets both in one physics step, the block
    // (made first) first, so the wall is ignored.
    Begin(Block(4, 5) + "," + Wall(5) + "," + EndObject(15));
    RunUntilOver();
    EXPECT_EQ(Score(), 48);
    EXPECT_FALSE(w->Broken(w->FindAny("Wall"))) << "ignored completely";
    EXPECT_TRUE(level().ChestAnimation()->IsPlaying()) << "the stage went on to the end";
}

TEST_F(FinishStage, ABlockMetInTheSameStepAfterAWallCancelsTheWallsEnd) {
    // The wall (made first) is met first and ends the stage at the end of the frame, unless a
    // block is hit before then.
    Begin(Wall(5) + "," + Block(4, 5) + "," + EndObject(15));
    RunUntilOver();
    EXPECT_EQ(Score(), 48);
    EXPECT_FALSE(w->Broken(w->FindAny("Body")));
    EXPECT_TRUE(level().ChestAnimation()->IsPlaying()) << "the stage went on to the end";
}

// With no extras there is nothing to meet, and a path of 4 units lasts about half a second at
// speed 8.
TEST_F(FinishStage, ThePathRunningOutEndsTheStageLikeAWall) {
    Begin("", 12, 4);
    RunUntilOver();
    EXPECT_TRUE(w->Broken(w->FindAny("Body")));
    EXPECT_FALSE(body().IsActive());
}

// A drag moves the holder, not the body itself, and acts without a frame being stepped. On the
// 1080-wide screen 100 pixels make 1 unit, so 10000 would make 100 and is cut to 1.65.
TEST_F(FinishStage, DragsMoveTheBodySidewaysWithinTheBounds) {
    Begin(EndObject(40));
    Transform& holder = w->FindAny("Holder").GetTransform();
    w->DragPixels(100);
    EXPECT_NEAR(holder.LocalPosition().x, 1.0f, 1e-4);
    w->DragPixels(10000);
    EXPECT_FLOAT_EQ(holder.LocalPosition().x, 1.65f);
    w->DragPixels(-100000);
    EXPECT_FLOAT_EQ(holder.LocalPosition().x, -1.65f);
}

// Both the label and the place are read without running further frames, so they must be set by the
// time Begin returns.
TEST_F(FinishStage, ABlockShowsItsFactorAndLandsInItsRange) {
    Begin(Block(7, 30, -1.2f, 1.2f));
    GameObject& block = w->FindAny("X7");
    EXPECT_EQ(block.GetTransform().Find("Label")->GetGameObject().GetComponent<TextLabel>()->Text(),
              "X7");
    const float x = block.GetTransform().LocalPosition().x;
    EXPECT_GE(x, -1.2f);
    EXPECT_LE(x, 1.2f);
}

// The level text has both halves inactive and the body's renderer disabled, so each state checked
// here is one the stage itself has brought about.
TEST_F(FinishStage, HalvesJoinAndTheBodyShows) {
    Begin(EndObject(40));
    EXPECT_TRUE(w->FindAny("FinishYellow").ActiveSelf());
    w->Run(w->Settings().PartsConnectDuration + 0.05f);
    EXPECT_FALSE(w->FindAny("FinishYellow").ActiveSelf());
    EXPECT_FALSE(w->FindAny("FinishGreen").ActiveSelf());
    EXPECT_TRUE(w->FindAny("Body").GetComponent<MeshRenderer>()->Enabled());
}

}  // namespace
}  // namespace duorun::testing
