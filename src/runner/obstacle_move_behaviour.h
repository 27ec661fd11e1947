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
    void Stop();

    // Whether the obstacle is sliding or resting between slides (not stopped or disabled).
    bool IsMoving() const { return motion_.moving; }
    // Where its local x will be `seconds` from now if nothing stops it, following its
    // schedule of slides and rests (to within a frame, as slides advance by frame times).
    // Lets a player, or the bot, read a moving obstacle as a player reads its motion.
    float LocalXAfter(float seconds) const;

    void Reflect(Fields& fields) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Routine Move(float firstTarget, float secondTarget);
    Routine Slide(float targetX);

    // Where the schedule stands: what LocalXAfter reads.
    struct Motion {
        // a slide or a rest runs / false once stopped or disabled
        bool moving = false;
        bool sliding = false;
        // the running slide's start and target, or the target of the slide just ended
        float from = 0.0f;
        float to = 0.0f;
        // the target of the slide after the current one
        float next = 0.0f;
        // seconds the running slide has advanced
        float slideTime = 0.0f;
        // scaled time when the running rest began
        double restStart = 0.0;
    };

    bool _isMove = false;
    float _sideMoveDuration = 0.5f;
    float _delay = 5.0f;
    Motion motion_;
};

}  // namespace duorun
