// ObstacleMoveBehaviour: slides an obstacle from side to side across the track (its local x
// between -1 and +1), resting after each slide, until a half touches it or it is disabled.
#pragma once

#include <string_view>

#include "host/core/behaviour.h"
#include "host/core/routine.h"

namespace duorun {

class ObstacleMoveBehaviour : public Behaviour {
public:
    // Whether this obstacle moves at all; when off the behaviour switches itself off on
    // every enabling.
    bool IsMove() const { return _isMove; }
    void SetIsMove(bool move) { _isMove = move; }
    // Seconds for one slide to the other side.
    float SideMoveDuration() const { return _sideMoveDuration; }
    void SetSideMoveDuration(float seconds) { _sideMoveDuration = seconds; }
    // Seconds of rest after each slide.
    float Delay() const { return _delay; }
    void SetDelay(float seconds) { _delay = seconds; }

    // Ends the sliding where the obstacle stands, until the behaviour is enabled again.
    void Stop() { StopAllRoutines(); }

    void Reflect(Fields& fields) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Routine Move(float firstTarget, float secondTarget);
    Routine Slide(float targetX);

    bool _isMove = false;
    float _sideMoveDuration = 0.5f;
    float _delay = 5.0f;
};

}  // namespace duorun
