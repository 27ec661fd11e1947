#include "runner/obstacle_move_behaviour.h"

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
    StopAllRoutines();
}

Routine ObstacleMoveBehaviour::Move(float firstTarget, float secondTarget) {
    for (;;) {
        co_await StartRoutine(Slide(firstTarget));
        co_await WaitSeconds(_delay);
        co_await StartRoutine(Slide(secondTarget));
        co_await WaitSeconds(_delay);
    }
}

Routine ObstacleMoveBehaviour::Slide(float targetX) {
    const float start = GetTransform().LocalPosition().x;
    float time = 0.0f;
    while (time <= _sideMoveDuration) {
        time += GetWorld().GetTime().DeltaTime();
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
