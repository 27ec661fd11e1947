// SplineFollower: moves a follower transform along the spline of the object it sits on, one
// step per frame, by speed or by duration, measured in distance or in node rate. The runner
// and the finish stage change Speed while it runs and read its progress.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/core/behaviour.h"
#include "host/core/event.h"
#include "host/core/ref.h"
#include "host/core/reflect.h"
#include "host/core/transform.h"
#include "host/physics/spline.h"

namespace duorun {

class SplineFollower : public Behaviour {
public:
    enum class StopActionType : std::int32_t {
        // stop at the end and report it
        Stop = 0,
        // start over from the beginning
        Loop = 1,
    };
    friend constexpr auto EnumNames(StopActionType) {
        return std::to_array<EnumEntry<StopActionType>>(
            {{"Stop", StopActionType::Stop}, {"Loop", StopActionType::Loop}});
    }

    // Editor preview switch; no effect while the game runs.
    bool UpdateInEitorMode = false;
    // Start following as soon as the behaviour is enabled, if a follower is set.
    bool FollowOnEnable = false;
    StopActionType stopAction = StopActionType::Stop;
    // Raised when the path ends under Stop.
    Event<> OnPathComplete;
    // The object that is moved / empty for none.
    Ref<Transform> Follower;
    // Used when UseSpeedMode is off: each second adds 1 / DurationInSecond to Rate. At 0 or
    // below the whole path passes in the first frame that time moves.
    float DurationInSecond = 0.0f;
    // On: Rate grows by Speed per second. Off: by 1 / DurationInSecond per second.
    bool UseSpeedMode = false;
    // Path units per second in speed mode.
    float Speed = 0.1f;
    // Rate is a distance along the spline when on, a node rate when off.
    bool UseDistance = true;
    // Keep the follower's current world coordinate on that axis instead of the path's.
    bool LockX = false;
    bool LockY = false;
    bool LockZ = false;
    // Turn the follower towards the path's rotation gradually instead of at once.
    bool smoothRotation = true;
    // Fraction of the remaining turn made per second of the gradual turn.
    float rotationSpeed = 3.0f;
    // The path, from this object / empty when it has none.
    Ref<Spline> spline;
    // Position along the path in the unit of the current mode.
    float Rate = 0.0f;
    // Whether the frame update moves the follower.
    bool canFollow = false;

    // When the follower moves: once per frame by the frame time (as the follower was designed),
    // in every fixed physics step by the fixed step, or only when its owner calls Advance. The
    // runner and the finish body ride on the physics clock, so that contacts see every step of
    // their way and a long frame cannot carry them through an obstacle. Set by code, not
    // content.
    enum class UpdateMode : std::uint8_t { Frame, PhysicsStep, Manual };
    UpdateMode updateMode = UpdateMode::Frame;

    // Sets the follower, places it at the given fraction of the path and turns it at once.
    // Does not start or stop following.
    void SetFollowerTransform(Ref<Transform> follower, float normalisedStartPosition);
    void StartFollowing() { canFollow = true; }
    void StopFollowing() { canFollow = false; }
    void SetSpeed(float speed) { Speed = speed; }
    // Rate as a fraction of the path: 1 at its end, above 1 once Stop has stepped past it.
    // A path without extent reads 0 until Rate has moved forward, then 1.
    float GetProgress() const;
    // Empties OnPathComplete, stops following and goes back to the start of the path.
    void Reset();
    // One step of following over `deltaTime` seconds: what the frame update does with the
    // frame time (nothing while canFollow is clear).
    void Advance(float deltaTime);
    // The spline's length in distance mode, its node count minus one in node mode; 0 without
    // a spline.
    float PathExtent() const;

    void Reflect(Fields& fields) override;

protected:
    void OnEnable() override;
    void OnUpdate() override;
    void OnPhysicsStep() override;

private:
    Spline* FetchSpline();
    void PlaceFollower(bool turnAtOnce, float deltaTime);
};

}  // namespace duorun
