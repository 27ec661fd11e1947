// PlayerBehaviour: the runner. Its two halves sit side by side on the parts holder, which a
// spline follower carries along the track; dragging turns the holder about its vertical axis
// so that the half of the right colour meets each obstacle.
#pragma once

#include <memory>
#include <vector>

#include "host/core/behaviour.h"
#include "host/core/ref.h"
#include "host/core/transform.h"
#include "host/physics/physics.h"
#include "host/tween/tween.h"
#include "runner/color_part_type.h"
#include "runner/colored_part_behaviour.h"
#include "runner/spline_follower.h"
#include "runner/ui_events_broadcast.h"

namespace duorun {

class GameSettings;

class PlayerBehaviour : public Behaviour, public IEventReciever {
public:
    // A half touched an obstacle of `obstacleType`.
    void OnPartCollision(ColoredPartBehaviour& part, ColorPartType obstacleType);
    // Starts a jump unless one runs; true when it started one.
    bool Jump();

    void OnBeginDrag(const PointerEventData&) override {}
    void OnDrag(const PointerEventData& eventData) override;
    void OnEndDrag(const PointerEventData&) override {}

    bool InGame() const { return _inGame; }
    bool Jumping() const { return _jumpSequence.IsActive(); }
    SplineFollower* Follower() const { return _splineFollower.Get(); }
    Transform* PartsParent() const { return _partsParent.Get(); }
    ColoredPartBehaviour* Green() const { return _green.Get(); }
    ColoredPartBehaviour* Yellow() const { return _yellow.Get(); }

    void Reflect(Fields& fields) override;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    void OnPhysicsStep() override;

private:
    void HandleLevelStart();
    void CheckProgress();
    void KeepHeight();

    Ref<SplineFollower> _splineFollower;
    Ref<ColoredPartBehaviour> _green;
    Ref<ColoredPartBehaviour> _yellow;
    // the halves' common parent, turned by drags and lifted by jumps and height keeping
    Ref<Transform> _partsParent;
    std::shared_ptr<GameSettings> _gameSettings;
    bool _inGame = false;
    // the speed ramp of level start / empty before it
    Tween _changeSpeedTweener;
    // the running jump / empty when none runs
    Tween _jumpSequence;
    // local height of the parts holder when the runner was enabled; jumps land there
    float _startLocalY = 0.0f;
    // height of the body above the surface under it
    float _localYOffset = 0.25f;
    // ray-cast hits, kept to avoid allocating every frame
    Physics::RecycledHits hits_;
};

}  // namespace duorun
