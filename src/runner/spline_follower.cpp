/*
 * Moves a transform along a spline by adding to Rate and placing the transform at the point
 * sampled there. Depending on updateMode, the frame update, the physics step or an outside caller
 * drives Advance, which does nothing until canFollow is set. Rate, PathExtent and the sampling
 * share one unit chosen by UseDistance, so changing that flag midway changes what the current Rate
 * means.
 */
#include "runner/spline_follower.h"

#include <algorithm>
#include <limits>

#include "host/content/type_registry.h"
#include "host/core/game_object.h"
#include "host/core/world.h"

namespace duorun {

// Searches again only while the reference is empty, so a spline added after OnEnable is still
// picked up.
Spline* SplineFollower::FetchSpline() {
    if (!spline) spline = GetGameObject().GetComponent<Spline>();
    return spline.Get();
}

float SplineFollower::PathExtent() const {
    const Spline* s = spline.Get();
    if (!s) return 0.0f;
    // Five nodes give an extent of 4; the clamp keeps a spline without nodes at 0 instead of -1.
    return UseDistance ? s->Length() : static_cast<float>(std::max(s->NodeCount() - 1, 0));
}

float SplineFollower::GetProgress() const {
    const float extent = PathExtent();
    if (extent > 0.0f) return Rate / extent;
    return Rate > 0.0f ? 1.0f : 0.0f;
}

void SplineFollower::Reset() {
    OnPathComplete.Clear();
    canFollow = false;
    Rate = 0.0f;
}

void SplineFollower::SetFollowerTransform(Ref<Transform> follower, float normalisedStartPosition) {
    Follower = follower;
    // Must precede PathExtent, which reads the stored reference without searching and would return
    // 0. A start of 0.5 on a length of 80 then gives Rate 40.
    FetchSpline();
    Rate = PathExtent() * normalisedStartPosition;
    PlaceFollower(true, 0.0f);
}

void SplineFollower::OnEnable() {
    spline = GetGameObject().GetComponent<Spline>();
    if (FollowOnEnable && Follower) canFollow = true;
}

void SplineFollower::OnUpdate() {
    if (updateMode == UpdateMode::Frame) Advance(GetWorld().GetTime().DeltaTime());
}

void SplineFollower::OnPhysicsStep() {
    if (updateMode == UpdateMode::PhysicsStep) Advance(GetWorld().GetTime().FixedDeltaTime());
}

void SplineFollower::Advance(float dt) {
    if (!canFollow) return;
    FetchSpline();
    float step;
    if (UseSpeedMode) {
        step = dt * Speed;
    } else if (DurationInSecond > 0.0f) {
        // With a duration of 4, a step of 0.02 seconds adds 0.005 to Rate.
        step = dt / DurationInSecond;
    } else {
        // No duration: the path is over as soon as time moves (and never 0 / 0).
        step = dt > 0.0f ? std::numeric_limits<float>::infinity() : 0.0f;
    }
    Rate += step;
    // A Rate equal to the extent is still placed. Beyond it, Stop keeps the overshoot in Rate and
    // leaves the follower where the previous step put it, while Loop drops the overshoot: 10.3 on
    // a length of 10 restarts at 0, not 0.3. A negative Speed can end the path at its start in the
    // same way.
    if (Rate < 0.0f || Rate > PathExtent()) {
        if (stopAction == StopActionType::Loop) {
            Rate = 0.0f;
        } else {
            // Cleared before the event, so a listener that calls StartFollowing is not overruled
            // afterwards.
            canFollow = false;
            OnPathComplete.Raise();
            return;
        }
    }
    PlaceFollower(false, dt);
}

void SplineFollower::PlaceFollower(bool turnAtOnce, float deltaTime) {
    Transform* follower = Follower.Get();
    const Spline* path = spline.Get();
    if (!follower || !path) return;
    const SplineSample sample =
        UseDistance ? path->SampleAtDistance(Rate) : path->SampleAtNodeRate(Rate);
    const Transform& own = GetTransform();
    // Samples are in the spline object's local space, so moving that object moves the whole path.
    Vector3 position = own.TransformPoint(sample.location);
    if (LockX || LockY || LockZ) {
        const Vector3 current = follower->Position();
        if (LockX) position.x = current.x;
        if (LockY) position.y = current.y;
        if (LockZ) position.z = current.z;
    }
    follower->SetPosition(position);

    // The path's heading in the world: the spline object's rotation after the sample's.
    const Quaternion target = own.Rotation() * sample.rotation;
    if (!smoothRotation || turnAtOnce) {
        follower->SetRotation(target);
    } else {
        // At rotationSpeed 3 a step of 0.02 seconds covers 0.06 of the turn still remaining.
        const float fraction = deltaTime * rotationSpeed;
        follower->SetRotation(math::Slerp(follower->Rotation(), target, fraction));
    }
}

void SplineFollower::Reflect(Fields& f) {
    f("UpdateInEitorMode", UpdateInEitorMode);
    f("FollowOnEnable", FollowOnEnable);
    f("stopAction", stopAction);
    f("Follower", Follower);
    f("DurationInSecond", DurationInSecond);
    f("UseSpeedMode", UseSpeedMode);
    f("Speed", Speed);
    f("UseDistance", UseDistance);
    f("LockX", LockX);
    f("LockY", LockY);
    f("LockZ", LockZ);
    f("smoothRotation", smoothRotation);
    f("rotationSpeed", rotationSpeed);
    f("Rate", Rate);
}

DUORUN_REGISTER_COMPONENT(SplineFollower)

}  // namespace duorun
