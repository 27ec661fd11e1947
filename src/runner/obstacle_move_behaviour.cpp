/*
 * Slides an obstacle between local x -1 and +1 with a rest after each slide, and can foretell
 * where it will be. Enabling starts Move, which runs Slide and the rest in turn without end; both
 * write their stage into motion_ as they go. LocalXAfter replays the schedule from that record
 * without moving anything. Stop, also called on disabling, ends the routines and marks the record
 * as not moving.
 */
#include "runner/obstacle_move_behaviour.h"

#include <algorithm>

#include "host/content/type_registry.h"
#include "host/core/reflect.h"
#include "host/core/transform.h"
#include "host/core/world.h"

namespace duorun {

void ObstacleMoveBehaviour::OnEnable() {
    if (!_isMove) {
        SetEnabled(false);
        return;
    }
    // Away from the side it stands on; from the middle, to +1 first.
    const float first = GetTransform().LocalPosition().x > 0.0f ? -1.0f : 1.0f;
    StartRoutine(Move(first, -first));
}

void ObstacleMoveBehaviour::OnDisable() {
    Stop();
}

void ObstacleMoveBehaviour::Stop() {
    StopAllRoutines();
    motion_.moving = false;
}

float ObstacleMoveBehaviour::LocalXAfter(float seconds) const {
    float x = GetTransform().LocalPosition().x;
    // Zero, negative and NaN times all fail the second test and give the present x.
    if (!motion_.moving || !(seconds > 0.0f)) return x;
    const float slide = std::max(_sideMoveDuration, 0.0f);
    const float rest = std::max(_delay, 0.0f);
    float from = motion_.from;
    float to = motion_.to;
    float next = motion_.next;
    bool sliding = motion_.sliding;
    // How far into the current phase it already is.
    float into =
        sliding ? motion_.slideTime
                : static_cast<float>(GetWorld().GetTime().TimeSinceStart() - motion_.restStart);
    // A rest and a slide of no length still alternate; the cap keeps that from spinning.
    for (int phase = 0; phase < 64; ++phase) {
        const float length = sliding ? slide : rest;
        // With 0.5 s slides and 5 s rests, 0.25 s into a slide from -1 to 1, asking for 5.5 s uses
        // 0.25 on the slide and 5 on the rest; the 0.25 left is half of the slide back, giving 0.
        if (seconds <= length - into) {
            if (!sliding) return to;
            const float fraction = slide > 0.0f ? math::Clamp01((into + seconds) / slide) : 1.0f;
            return math::LerpUnclamped(from, to, fraction);
        }
        // A frame can overrun its phase; the clamp keeps that from adding time.
        seconds -= std::max(length - into, 0.0f);
        into = 0.0f;
        if (sliding) {
            x = to;
        } else {
            from = to;
            to = next;
            next = from;
        }
        sliding = !sliding;
    }
    return x;
}

Routine ObstacleMoveBehaviour::Move(float firstTarget, float secondTarget) {
    motion_ = {};
    motion_.moving = true;
    for (;;) {
        for (const float target : {firstTarget, secondTarget}) {
            motion_.next = target == firstTarget ? secondTarget : firstTarget;
            co_await StartRoutine(Slide(target));
            motion_.sliding = false;
            motion_.restStart = GetWorld().GetTime().TimeSinceStart();
            co_await WaitSeconds(_delay);
        }
    }
}

Routine ObstacleMoveBehaviour::Slide(float targetX) {
    const float start = GetTransform().LocalPosition().x;
    float time = 0.0f;
    motion_.sliding = true;
    motion_.from = start;
    motion_.to = targetX;
    motion_.slideTime = 0.0f;
    // Time advances before each step, so a duration of 0 still gets one step, straight to the
    // target. At 0.5 s with 0.2 s frames the fractions are 0.4, 0.8 and 1.
    while (time <= _sideMoveDuration) {
        time += GetWorld().GetTime().DeltaTime();
        motion_.slideTime = time;
        const float fraction =
            _sideMoveDuration > 0.0f ? math::Clamp01(time / _sideMoveDuration) : 1.0f;
        Vector3 p = GetTransform().LocalPosition();
        // The last step lands exactly on the target.
        p.x = fraction >= 1.0f ? targetX : math::LerpUnclamped(start, targetX, fraction);
        GetTransform().SetLocalPosition(p);
        co_await NextFrame();
    }
}

void ObstacleMoveBehaviour::Reflect(Fields& f) {
    f("_isMove", _isMove);
    f("_sideMoveDuration", _sideMoveDuration);
    f("_delay", _delay);
}

DUORUN_REGISTER_COMPONENT(ObstacleMoveBehaviour)

}  // namespace duorun
