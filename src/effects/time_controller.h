// TimeController: changes the world's time scale for everyone. A freeze (hit-stop) holds a
// scale for a number of frames or real-time seconds and then restores 1; a ramp moves the
// scale towards a target over real time, linear or shaped by a curve, one ramp at a time.
#pragma once

#include <functional>

#include "host/core/behaviour.h"
#include "host/core/routine.h"

namespace duorun {

class TimeController {
public:
    // Maps the ramp's progress (0..1) to how far the scale has moved (clamped to 0..1).
    using EasingCurve = std::function<float(float)>;

    TimeController() = delete;

    // Routines for the caller to start. The first holds `timeScale` for exactly `frames`
    // frames (set and reset in the starting step when `frames` <= 0); the second for
    // `durationInSeconds` of real time. Both end by setting the scale to 1, whatever was in
    // force before, and neither counts as the running ramp.
    static Routine TimeFreezeProcess(float timeScale, int frames);
    static Routine TimeFreezeProcess(float timeScale, float durationInSeconds);

    // Stops the ramp started last (through `behaviour`) and starts a new one on `behaviour`
    // from the current scale to `targetScale` over `slowDownDuration` real seconds; then
    // calls `onComplete`, if given. A stopped ramp never calls its `onComplete`.
    static void ChangeTimeScale(Behaviour& behaviour, float targetScale,
                                float slowDownDuration = 0.5f,
                                std::function<void()> onComplete = {});
    // The same, shaped by `easingCurve`. Throws std::invalid_argument, and changes nothing,
    // when the curve is empty.
    static void ChangeTimeScale(Behaviour& behaviour, float targetScale, EasingCurve easingCurve,
                                float slowDownDuration = 0.5f,
                                std::function<void()> onComplete = {});

    // Scale 1 at once. A running ramp is not stopped and keeps writing the scale.
    static void ResetTimeScale();

    // The ramp started last / unset before the first. Never cleared.
    static RoutineHandle TimeScaleRoutine();

private:
    struct State {
        RoutineHandle timeScaleRoutine;
        // bumped by every ChangeTimeScale; tells a call whether a newer ramp was started
        // from inside its own start (by an onComplete that ran at once)
        unsigned changeCount = 0;
    };

    static void StartRamp(Behaviour& behaviour, float targetScale, EasingCurve easingCurve,
                          float slowDownDuration, std::function<void()> onComplete);
    static Routine Ramp(float targetScale, EasingCurve easingCurve, float slowDownDuration,
                        std::function<void()> onComplete);
};

}  // namespace duorun
