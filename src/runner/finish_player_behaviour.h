// FinishPlayerBehaviour: the joined body of the finish stage. The two finish halves slide
// together where the runner's halves were, the body rides the finish path at the runner's
// speed, the finger drags it sideways through the multiplier blocks, and a wall, the end
// object or the end of the path ends the stage with a win.
#pragma once

#include <cstdint>
#include <memory>

#include "host/core/behaviour.h"
#include "host/core/math.h"
#include "host/core/ref.h"
#include "runner/spline_follower.h"
#include "runner/ui_events_broadcast.h"

namespace duorun {

class GameSettings;
class MeshFracture;

class FinishPlayerBehaviour : public Behaviour, public IEventReciever {
public:
    // Starts the stage.
    void Activate(const Vector3& yellowPartPosition, const Vector3& greenPartPosition,
                  float currentSpeed);

    void OnBeginDrag(const PointerEventData&) override {}
    void OnDrag(const PointerEventData& eventData) override;
    void OnEndDrag(const PointerEventData&) override {}

    bool IsActive() const { return _isActive; }
    std::int32_t StartScore() const { return _startScore; }
    SplineFollower* Follower() const { return _splineFollower.Get(); }

    void Reflect(Fields& fields) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnContact(GameObject& other) override;

private:
    void HandlePathComplete();
    Routine ResetCollisionCheck();
    Routine CheckForWin();
    void Win(bool endPath);

    Ref<SplineFollower> _splineFollower;
    // shown once the halves have joined
    Ref<GameObject> _trail;
    Ref<Transform> _yellow;
    Ref<Transform> _green;
    Ref<MeshFracture> _fracture;
    bool _isActive = false;
    std::shared_ptr<GameSettings> _gameSettings;
    // cleared for the rest of the frame after a block hit
    bool _canCheckCollision = true;
    std::int32_t _startScore = 0;
};

}  // namespace duorun
