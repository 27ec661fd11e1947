/*
 * Writes the world's time scale from routines: freezes set it once and put back 1, while ramps
 * write it every frame until they reach their target. Both ChangeTimeScale overloads lead to
 * StartRamp, which stops the previous ramp through a handle kept per world and then runs Ramp.
 * Freezes and ResetTimeScale bypass that handle, so a ramp running at the same time overwrites
 * their scale on its next step.
 */
#include "effects/time_controller.h"

#include <stdexcept>
#include <utility>

#include "effects/game_clock.h"
#include "host/core/math.h"

namespace duorun {

Routine TimeController::TimeFreezeProcess(float timeScale, int frames) {
    Time& time = World::Current()->GetTime();
    time.SetTimeScale(timeScale);
    for (int counter = 0; counter < frames; ++counter) co_await NextFrame();
    time.SetTimeScale(1.0f);
}

Routine TimeController::TimeFreezeProcess(float timeScale, float durationInSeconds) {
    Time& time = World::Current()->GetTime();
    time.SetTimeScale(timeScale);
    // Waits in real time, because a wait in game time would not end at a scale of 0.
    co_await WaitRealSeconds(durationInSeconds);
    time.SetTimeScale(1.0f);
}

void TimeController::ChangeTimeScale(Behaviour& behaviour, float targetScale,
                                     float slowDownDuration, std::function<void()> onComplete) {
    StartRamp(behaviour, targetScale, {}, slowDownDuration, std::move(onComplete));
}

void TimeController::ChangeTimeScale(Behaviour& behaviour, float targetScale,
                                     EasingCurve easingCurve, float slowDownDuration,
                                     std::function<void()> onComplete) {
    // Checked here because further down an empty curve stands for a linear ramp, and before
    // StartRamp so that a running ramp goes on undisturbed.
    if (!easingCurve) {
        throw std::invalid_argument("TimeController::ChangeTimeScale: the easing curve is empty");
    }
    StartRamp(behaviour, targetScale, std::move(easingCurve), slowDownDuration,
              std::move(onComplete));
}

void TimeController::StartRamp(Behaviour& behaviour, float targetScale, EasingCurve easingCurve,
                               float slowDownDuration, std::function<void()> onComplete) {
    State& state = behaviour.GetWorld().Get<State>();
    if (state.timeScaleRoutine.IsSet()) behaviour.StopRoutine(state.timeScaleRoutine);
    // Taken before the start, since a ramp of no length calls onComplete inside it. If this call
    // takes 1 and a nested one takes 2, the comparison below fails and the nested ramp's handle
    // stays.
    const unsigned change = ++state.changeCount;
    const RoutineHandle handle = behaviour.StartRoutine(
        Ramp(targetScale, std::move(easingCurve), slowDownDuration, std::move(onComplete)));
    // A ramp that finished inside StartRoutine may have started a newer one from its
    // onComplete; that one is the ramp started last.
    if (state.changeCount == change) state.timeScaleRoutine = handle;
}

// Each step is computed from the starting scale, so errors do not add up: from 1 to 0.2, halfway
// gives 1 - 0.8 * 0.5 = 0.6. Clamping keeps a curve that overshoots between the two scales. A
// duration of 0 skips the loop and its division and sets the target at once.
Routine TimeController::Ramp(float targetScale, EasingCurve easingCurve, float slowDownDuration,
                             std::function<void()> onComplete) {
    Time& time = World::Current()->GetTime();
    const float start = time.TimeScale();
    const double began = time.UnscaledTimeSinceStart();
    // Real time since the ramp began, so that a scale of 0 does not stall it.
    for (double t = 0.0; t + kGameClockTolerance < slowDownDuration;
         t = time.UnscaledTimeSinceStart() - began) {
        const float progress = static_cast<float>(t) / slowDownDuration;
        const float f = math::Clamp01(easingCurve ? easingCurve(progress) : progress);
        time.SetTimeScale(start + (targetScale - start) * f);
        co_await NextFrame();
    }
    // Lands exactly on the target whatever the curve's last value, and before onComplete, which
    // may read the scale or start another ramp.
    time.SetTimeScale(targetScale);
    if (onComplete) onComplete();
}

void TimeController::ResetTimeScale() {
    World::Current()->GetTime().SetTimeScale(1.0f);
}

RoutineHandle TimeController::TimeScaleRoutine() {
    return World::Current()->Get<State>().timeScaleRoutine;
}

}  // namespace duorun
