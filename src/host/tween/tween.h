// Tween: a small checked handle to a tween of the current world's TweenRunner
// (tween_runner.h). It is an index plus the generation the slot had when the tween was made,
// so a handle to a killed tween reads as inactive and every call on it does nothing; it never
// dangles and costs nothing to copy. An empty handle (default-constructed) behaves the same.
//
// Configuration reads as a sentence and returns the handle:
//   TweenRunner::Current().Float(getter, setter, 1.0f, 0.5f)
//       .SetEase(Ease::InOutSine)
//       .OnComplete([this] { ... });
//
// Callbacks run on the main thread inside the tween update (or inside Kill/Complete). A
// callback may create, kill, restart or re-target tweens, itself included, but must not
// replace its own tween's setter or update callback while that one is running.
#pragma once

#include <cstdint>
#include <functional>

#include "host/core/math.h"
#include "host/tween/ease.h"

namespace duorun {

class Object;

class Tween {
public:
    Tween() = default;

    // ---- configuration (any time; takes effect from the next step)
    Tween& SetEase(Ease ease);
    // Seconds to wait before the tween starts moving; counts again on Restart.
    Tween& SetDelay(float seconds);
    // On (the default): the tween is killed when it completes. Off: it stays, completed,
    // for Restart or ChangeValues.
    Tween& SetAutoKill(bool autoKill);
    // Off (the default): scaled time, so a time scale of 0 freezes the tween. On: real time.
    Tween& SetIgnoreTimeScale(bool ignore = true);
    // On: the tween advances in every fixed physics step, by the fixed step, before contacts
    // are looked for, instead of once per frame; what it moves is then where contacts see it,
    // whatever the frame rate. Physics steps follow the time scale.
    Tween& SetPhysicsClock(bool on = true);
    // The tween is killed, without completing, at its first step after `object` is gone.
    // Transform and rectangle tweens are bound to their target already.
    Tween& BindTo(const Object* object);
    // After every step's value has been written, the last (end) step included.
    Tween& OnUpdate(std::function<void()> callback);
    // Once per completion, after the end value and the last update callback.
    Tween& OnComplete(std::function<void()> callback);

    // ---- control
    // Removes the tween. With `complete`, a tween that has not completed yet jumps to its
    // end value and runs its update and completion callbacks first.
    void Kill(bool complete = false);
    // Jumps to the end value and completes (then dies unless auto-kill is off).
    void Complete();
    // Back to the start value's time: elapsed 0, the delay again, playing.
    void Restart();
    void Pause();
    // Resumes a paused tween; a completed one stays completed (use Restart).
    void Play();
    // Re-targets: new start and end values, a new duration (negative keeps the old one), and
    // a restart from the new start; plays even if paused or completed. The new start shows
    // from the next step. Values of another shape fill the first components (a float start on
    // a move tween sets x) and leave the rest.
    Tween& ChangeValues(float start, float end, float duration = -1.0f);
    Tween& ChangeValues(int start, int end, float duration = -1.0f);
    Tween& ChangeValues(Vector2 start, Vector2 end, float duration = -1.0f);
    Tween& ChangeValues(Vector3 start, Vector3 end, float duration = -1.0f);

    // ---- state
    // Not killed (playing, paused, waiting for its delay, or completed and kept).
    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const;
    // Seconds of the tween's own time since it started moving (the delay not counted).
    float Elapsed() const;
    float Duration() const;

    // True when the handle was ever given a tween, alive or not.
    bool IsSet() const { return index_ != 0; }
    void Reset() { index_ = generation_ = 0; }
    std::uint32_t Index() const { return index_; }
    std::uint32_t Generation() const { return generation_; }
    friend bool operator==(const Tween&, const Tween&) = default;

private:
    friend class TweenRunner;
    Tween(std::uint32_t index, std::uint32_t generation) : index_(index), generation_(generation) {}

    // slot in the runner's pool / 0 for the empty handle
    std::uint32_t index_ = 0;
    // generation of that slot when the tween was made / 0 for the empty handle
    std::uint32_t generation_ = 0;
};

}  // namespace duorun
