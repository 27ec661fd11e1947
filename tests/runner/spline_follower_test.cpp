/*
 * Moves a body along straight paths with a SplineFollower and checks where it is, which way it
 * faces and when the path counts as finished. SetFollowerTransform places the body at a fraction
 * of the path and sets Rate, the position along it; StartFollowing then lets each world step
 * advance Rate by speed or by duration. While Rate is within the path the body is placed there;
 * beyond either end the stop action decides between reporting completion and starting over. Most
 * cases share a fixture whose path, follower, body and completion counter are made anew for each
 * of them.
 */
#include <gtest/gtest.h>

#include "host/core/game_object.h"
#include "host/core/world.h"
#include "runner/spline_follower.h"

namespace duorun {
namespace {

using StopActionType = SplineFollower::StopActionType;

// A straight path of length 20 along z through five evenly spaced nodes, and a follower
// that has not been placed yet. Frames of a quarter second keep the sums exact.
class SplineFollowers : public ::testing::Test {
protected:
    SplineFollowers() {
        GameObject& path = world.CreateObject("path");
        path.AddComponent<Spline>(
            std::vector<Vector3>{{0, 0, 0}, {0, 0, 5}, {0, 0, 10}, {0, 0, 15}, {0, 0, 20}});
        follower = &path.AddComponent<SplineFollower>();
        body = &world.CreateObject("body").GetTransform();
        follower->UseSpeedMode = true;
        // At 10 units a second a quarter-second frame covers 2.5 units, so the path of 20 takes
        // eight frames.
        follower->Speed = 10.0f;
        // Registered under the fixture's address. Reset() drops it, so a case that resets and
        // still counts completions has to add it again.
        follower->OnPathComplete.Add(static_cast<const void*>(this), [this] { ++completions; });
    }
    void Frame() { world.Step(kFrame); }
    float BodyZ() const { return body->Position().z; }

    static constexpr float kFrame = 0.25f;
    World world;
    SplineFollower* follower = nullptr;
    Transform* body = nullptr;
    int completions = 0;
};

TEST_F(SplineFollowers, StopAtTheEndReportsOnceAndLeavesTheFollowerInPlace) {
    follower->SetFollowerTransform(body, 0.0f);
    follower->StartFollowing();
    for (int i = 0; i < 8; ++i) Frame();
    // Exactly at the extent the follower is still placed, and no end is reported.
    EXPECT_FLOAT_EQ(follower->Rate, 20.0f);
    EXPECT_FLOAT_EQ(BodyZ(), 20.0f);
    EXPECT_EQ(completions, 0);
    EXPECT_FLOAT_EQ(follower->GetProgress(), 1.0f);

    body->SetPosition({0, 0, 19});  // shows whether the end frame places the follower
    Frame();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(follower->canFollow);
    // The ninth frame takes Rate from 20 to 22.5 and it is left there, not clamped, so progress
    // reads 22.5 / 20 = 1.125.
    EXPECT_FLOAT_EQ(follower->Rate, 22.5f);
    EXPECT_FLOAT_EQ(follower->GetProgress(), 1.125f);
    EXPECT_FLOAT_EQ(BodyZ(), 19.0f);
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(follower->Rate, 22.5f);
}

TEST_F(SplineFollowers, LoopStartsOverAtTheBeginningNotAtTheOvershoot) {
    follower->stopAction = StopActionType::Loop;
    follower->SetFollowerTransform(body, 0.9f);  // Rate 18
    follower->StartFollowing();
    Frame();  // 20.5: past the end
    // Carrying the overshoot over would give 0.5. Instead Rate goes to 0 and the body is placed at
    // the start within the same frame.
    EXPECT_FLOAT_EQ(follower->Rate, 0.0f);
    EXPECT_FLOAT_EQ(BodyZ(), 0.0f);
    EXPECT_TRUE(follower->canFollow);
    Frame();
    EXPECT_FLOAT_EQ(BodyZ(), 2.5f);
    EXPECT_EQ(completions, 0);
}

TEST_F(SplineFollowers, NegativeSpeedEndsOrLoopsAtTheStart) {
    // Both actions run on the same fixture, so the counter, the speed and the position are set
    // again on each pass. Rate then goes 5, 2.5, 0, -2.5.
    for (StopActionType action : {StopActionType::Stop, StopActionType::Loop}) {
        SCOPED_TRACE(static_cast<int>(action));
        completions = 0;
        follower->stopAction = action;
        follower->Speed = -10.0f;
        follower->SetFollowerTransform(body, 0.25f);  // Rate 5
        follower->StartFollowing();
        Frame();
        Frame();  // exactly 0: still inside
        EXPECT_FLOAT_EQ(BodyZ(), 0.0f);
        EXPECT_EQ(completions, 0);
        // Moved off the path's start to show whether the end frame places the body: Stop leaves it
        // at 1, Loop puts it back to 0.
        body->SetPosition({0, 0, 1});
        Frame();  // -2.5
        if (action == StopActionType::Stop) {
            EXPECT_EQ(completions, 1);
            EXPECT_FALSE(follower->canFollow);
            EXPECT_FLOAT_EQ(follower->Rate, -2.5f);
            EXPECT_FLOAT_EQ(BodyZ(), 1.0f);
        } else {
            EXPECT_EQ(completions, 0);
            // Looping backwards also restarts at 0, not at the far end of the path.
            EXPECT_FLOAT_EQ(follower->Rate, 0.0f);
            EXPECT_FLOAT_EQ(BodyZ(), 0.0f);
        }
    }
}

TEST_F(SplineFollowers, LockedAxesKeepTheFollowersOwnCoordinate) {
    body->SetPosition({2, 3, -7});
    follower->LockY = true;
    follower->SetFollowerTransform(body, 0.0f);
    // Placing takes x and z from the path's start but keeps the body's own y of 3.
    EXPECT_EQ(body->Position(), Vector3(0, 3, 0));
    follower->StartFollowing();
    Frame();
    EXPECT_EQ(body->Position(), Vector3(0, 3, 2.5f));
    // Locking works in mid-run too: without it this frame would take z from 2.5 to 5.
    follower->LockZ = true;
    Frame();
    EXPECT_EQ(body->Position(), Vector3(0, 3, 2.5f));
}

TEST_F(SplineFollowers, PlacingAtAFractionTurnsAtOnceEvenWithSmoothRotation) {
    // The path object is turned to run along +x in the world.
    follower->GetTransform().SetEulerAngles({0, 90, 0});
    ASSERT_TRUE(follower->smoothRotation);
    follower->SetFollowerTransform(body, 0.5f);
    EXPECT_FLOAT_EQ(follower->Rate, 10.0f);
    EXPECT_NEAR(body->Position().x, 10.0f, 1e-4f);
    EXPECT_NEAR(body->Position().z, 0.0f, 1e-4f);
    // The whole 90 degrees are turned by the placing itself, without a single frame having run.
    EXPECT_NEAR(math::Angle(body->Rotation(), math::Euler(0, 90, 0)), 0.0f, 0.05f);
    EXPECT_FALSE(follower->canFollow);

    // While following, a new heading is reached gradually.
    body->SetRotation(math::Identity());
    follower->StartFollowing();
    Frame();
    const float left = math::Angle(body->Rotation(), math::Euler(0, 90, 0));
    // One frame closes the share kFrame * rotationSpeed of the angle still left. The formula holds
    // only while that product is no greater than 1, as the angle left cannot be negative.
    EXPECT_NEAR(left, 90.0f * (1.0f - kFrame * follower->rotationSpeed), 0.5f);
}

TEST_F(SplineFollowers, NodeModeMeasuresProgressInSegments) {
    follower->UseDistance = false;
    follower->UseSpeedMode = false;
    follower->DurationInSecond = 2.0f;
    // Five nodes make four segments, so in this mode the fraction 0.5 is Rate 2, the middle node
    // at z = 10.
    EXPECT_FLOAT_EQ(follower->PathExtent(), 4.0f);
    follower->SetFollowerTransform(body, 0.5f);
    EXPECT_FLOAT_EQ(follower->Rate, 2.0f);
    EXPECT_FLOAT_EQ(follower->GetProgress(), 0.5f);
    EXPECT_NEAR(BodyZ(), 10.0f, 1e-4f);

    // Puts Rate back to 0, but also clears the subscribers, hence the new subscription on the next
    // line.
    follower->Reset();
    follower->OnPathComplete.Add(static_cast<const void*>(this), [this] { ++completions; });
    follower->StartFollowing();
    // The duration is per segment: 1 s of 2 s is half a segment, and 0.5 / 4 gives a progress of
    // 0.125.
    for (int i = 0; i < 4; ++i) Frame();  // one second: half a segment
    EXPECT_FLOAT_EQ(follower->Rate, 0.5f);
    EXPECT_FLOAT_EQ(follower->GetProgress(), 0.125f);
    // Makes 33 frames in all. Four segments of 2 s take 32, which ends exactly on the extent and
    // is not yet past it; the 33rd frame goes beyond and reports the end.
    for (int i = 0; i < 29; ++i) Frame();
    EXPECT_EQ(completions, 1);
}

// With an extent of 0, progress cannot be had by dividing by it: a Rate above 0 counts as complete
// and a Rate of 0 as not begun.
TEST(SplineFollower, APathOfOneNodeHasNoExtentSoAnyRateOnItIsTheEnd) {
    World world;
    GameObject& path = world.CreateObject("dot");
    path.AddComponent<Spline>(std::vector<Vector3>{{0, 0, 3}});
    auto& follower = path.AddComponent<SplineFollower>();
    follower.UseDistance = false;
    EXPECT_EQ(follower.PathExtent(), 0.0f);
    follower.Rate = 0.5f;
    EXPECT_EQ(follower.GetProgress(), 1.0f);
    follower.Rate = 0.0f;
    EXPECT_EQ(follower.GetProgress(), 0.0f);
}

TEST(SplineFollower, AFollowerMadeBeforeItsPathFindsItOnceThePathIsThere) {
    World world;
    GameObject& path = world.CreateObject("path");
    auto& follower = path.AddComponent<SplineFollower>();
    Transform& body = world.CreateObject("body").GetTransform();
    body.SetPosition({7, 7, 7});
    // Without a path the body is left where it is. The missing path is not remembered for good:
    // the same call finds the Spline once it has been added.
    follower.SetFollowerTransform(&body, 0.5f);
    EXPECT_EQ(body.Position(), Vector3(7, 7, 7)) << "no path yet";
    path.AddComponent<Spline>(std::vector<Vector3>{{0, 0, 0}, {0, 0, 10}});
    follower.SetFollowerTransform(&body, 0.5f);
    EXPECT_NEAR(body.Position().z, 5.0f, 1e-4f);
}

TEST_F(SplineFollowers, FollowOnEnableNeedsAFollower) {
    follower->FollowOnEnable = true;
    // Setting FollowOnEnable has no effect on a component that is already enabled, so it is
    // switched off and on to go through enabling again.
    follower->SetEnabled(false);
    follower->SetEnabled(true);
    EXPECT_FALSE(follower->canFollow);
    follower->Follower = body;
    follower->SetEnabled(false);
    follower->SetEnabled(true);
    EXPECT_TRUE(follower->canFollow);
    Frame();
    EXPECT_FLOAT_EQ(BodyZ(), 2.5f);
}

TEST_F(SplineFollowers, ResetForgetsSubscribersAndGoesBackToTheStart) {
    follower->SetFollowerTransform(body, 0.5f);
    follower->StartFollowing();
    follower->Reset();
    // The fixture's constructor subscribed, so the list was not empty before the reset.
    EXPECT_TRUE(follower->OnPathComplete.Empty());
    EXPECT_FALSE(follower->canFollow);
    EXPECT_EQ(follower->Rate, 0.0f);
}

TEST_F(SplineFollowers, ZeroSpeedHoldsWhileFollowing) {
    follower->SetFollowerTransform(body, 0.25f);
    follower->Speed = 0.0f;
    follower->StartFollowing();
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_FLOAT_EQ(BodyZ(), 5.0f);
    EXPECT_TRUE(follower->canFollow);
    // The body waits at 0.25 * 20 = 5 without having ended, and a new speed takes effect in the
    // next frame: 4 * 0.25 = 1 unit, to 6.
    follower->SetSpeed(4.0f);
    Frame();
    EXPECT_FLOAT_EQ(BodyZ(), 6.0f);
}

TEST_F(SplineFollowers, NoDurationEndsThePathWithoutCorruptingRate) {
    follower->UseSpeedMode = false;
    follower->DurationInSecond = 0.0f;
    follower->SetFollowerTransform(body, 0.0f);
    follower->StartFollowing();
    // Dividing a frame's time by a duration of 0 would give infinity, and NaN when that time is 0
    // as well. Stopping the clock covers the second case: a NaN in Rate would fail the comparison
    // with 0 below.
    world.GetTime().SetTimeScale(0.0f);
    Frame();  // time stands: nothing moves, nothing ends
    EXPECT_EQ(follower->Rate, 0.0f);
    EXPECT_EQ(completions, 0);
    world.GetTime().SetTimeScale(1.0f);
    Frame();
    EXPECT_EQ(completions, 1);
    EXPECT_GE(follower->GetProgress(), 1.0f);
}

// The follower's rotation is the path's heading in the world: the spline object's rotation
// composed with the sample's, written in world space, whatever turns the follower's parent.
TEST_F(SplineFollowers, FollowerFacesAlongThePathInTheWorldUnderRotatedObjects) {
    struct Case {
        Vector3 splineEuler;
        Vector3 parentEuler;
    };
    // Turns the spline alone, the parent alone and both together, about one axis and about
    // several, so that mixing up local and world rotation, or the order in which they are
    // combined, shows in at least one row.
    const Case cases[] = {
        {{0, 90, 0}, {0, 0, 0}},   {{0, 90, 0}, {0, 30, 0}},   {{0, 0, 0}, {0, -45, 0}},
        {{20, 90, 0}, {0, 0, 10}}, {{0, 135, 0}, {15, 60, 0}},
    };
    GameObject& parent = world.CreateObject("parent");
    body->SetParent(&parent.GetTransform(), false);
    Transform& path = follower->GetTransform();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "spline turned (" << c.splineEuler.x << ", " << c.splineEuler.y << ", "
                     << c.splineEuler.z << "), parent (" << c.parentEuler.x << ", "
                     << c.parentEuler.y << ", " << c.parentEuler.z << ")");
        path.SetEulerAngles(c.splineEuler);
        parent.GetTransform().SetEulerAngles(c.parentEuler);
        // Has to come after both objects are turned, because it places the body once and no frames
        // are run here. The fraction 0.25 of 20 is the point (0, 0, 5) checked below.
        follower->SetFollowerTransform(body, 0.25f);
        // The path runs along the spline object's own +z: so does the follower's forward.
        const Vector3 along = path.TransformDirection(Vector3(0, 0, 1));
        EXPECT_LT(glm::length(body->Forward() - along), 1e-4f);
        // Forward alone would still allow a roll about the path; comparing the up direction as
        // well settles the whole rotation.
        EXPECT_LT(glm::length(body->Up() - path.TransformDirection(Vector3(0, 1, 0))), 1e-4f);
        // On the path, in the world.
        EXPECT_LT(glm::length(body->Position() - path.TransformPoint(Vector3(0, 0, 5))), 1e-3f);
    }
}

}  // namespace
}  // namespace duorun
