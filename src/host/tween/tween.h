// Tween: a small checked handle to a tween of the current world's TweenRunner (runner.h). It is
// an index plus the generation the slot had when the tween was made, so a handle to a killed
// tween reads as inactive and every call on it does nothing; it never dangles and costs nothing
// to copy. An empty handle (default-constructed) behaves the same.
//
// Configuration reads as a sentence and returns the handle:
//   TweenRunner::Current().Float(getter, setter, 1.0f, 0.5f)
//       .SetEase(Ease::InOutSine)
//       .SetLoops(2, LoopType::Yoyo)
//       .OnComplete([this] { ... });
//
// A routine can wait for a tween to end, by completing or by being killed:
//   co_await tweens.LocalMove(t, end, 0.5f);
//
// Callbacks run on the main thread inside the tween update (or inside the control call that
// caused them). A callback may create, kill, restart or re-target tweens, itself included, but
// must not replace its own tween's setter or update callback while that one is running.
//
// A tween inside a sequence (sequence.h) is played by the sequence: its control calls (kill,
// complete, pause, restart, seek, flip, re-target) do nothing, and it should be configured
// before it is added; its loops, delay and duration then fix its place in the sequence.
#pragma once

#include <cstdint>
#include "host/core/coroutine.h"

#include "host/core/math.h"
#include "host/core/routine.h"
#include "host/tween/callback.h"
#include "host/tween/ease.h"

namespace duorun {

class Object;

// How a tween with several loops plays each one after the first.
enum class LoopType : std::uint8_t {
    // from the start again
    Restart,
    // back and forth: every second loop plays backwards, its ease mirrored in time
    Yoyo,
    // from where the last loop ended, by the same change again (values and moves; other
    // tweens and sequences loop as Restart)
    Incremental,
};

// Loops that never end (SetLoops).
inline constexpr int kEndlessLoops = -1;

class Tween {
public:
    Tween() = default;

    // ---- configuration (any time; takes effect from the next step)
    Tween& SetEase(Ease ease);
    // An ease with its parameters (see EaseValue): the overshoot of Back, or the amplitude and
    // period of Elastic.
    Tween& SetEase(Ease ease, float overshootOrAmplitude, float period = 0.0f);
    // A curve of one's own: progress = curve(elapsed fraction 0..1), used as it is (also at the
    // end, so a curve that ends elsewhere than 1 ends the tween there). See
    // host/render/curve_ease.h for an animation curve.
    Tween& SetEase(TweenCallback<float(float)> curve);
    // Seconds to wait before the tween starts moving; counts again on Restart. The start value
    // is read when the delay ends.
    Tween& SetDelay(float seconds);
    // How often the tween plays: 1 (the default), a count, or kEndlessLoops (any negative).
    // 0 counts as 1. In a sequence an endless tween plays once.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // On (the default): the tween is killed when it completes. Off: it stays, completed,
    // for Restart, Rewind, Goto or ChangeValues.
    Tween& SetAutoKill(bool autoKill);
    // Off (the default): scaled time, so a time scale of 0 freezes the tween. On: real time.
    Tween& SetIgnoreTimeScale(bool ignore = true);
    // On: the tween advances in every fixed physics step, by the fixed step, before contacts
    // are looked for, instead of once per frame; what it moves is then where contacts see it,
    // whatever the frame rate. Physics steps follow the time scale.
    Tween& SetPhysicsClock(bool on = true);
    // The tween's own speed on top of the world's time scale: 2 plays twice as fast. Negative
    // or not finite counts as 1; 0 holds it.
    Tween& SetTimeScale(float scale);
    // A number by which TweenRunner::KillById and CompleteById find the tween / 0: none.
    Tween& SetId(std::int64_t id);
    // The tween is killed, without completing, at its first step after `object` is gone.
    // Transform, rectangle and UI tweens are bound to their target already.
    Tween& BindTo(const Object* object);

    // ---- callbacks, in the order they run
    // Once, when the delay has ended and the start value has been read (again after Restart).
    Tween& OnStart(TweenCallback<void()> callback);
    // After every step's value has been written, the last (end) step included.
    Tween& OnUpdate(TweenCallback<void()> callback);
    // At the end of every loop, the last one included.
    Tween& OnStepComplete(TweenCallback<void()> callback);
    // Once per completion, after the end value, the last update and step completion.
    Tween& OnComplete(TweenCallback<void()> callback);
    // When the tween goes, for any reason: completed and auto-killed, killed, or its target or
    // bound object gone.
    Tween& OnKill(TweenCallback<void()> callback);

    // ---- control
    // Removes the tween. With `complete`, a tween that has not completed yet jumps to its
    // end value and runs its callbacks first.
    void Kill(bool complete = false);
    // Jumps to the end of the last loop (of the current one when endless) and completes (then
    // dies unless auto-kill is off).
    void Complete();
    // Back to the start: the delay again, playing; the start values read before are kept.
    void Restart();
    // Back to the start, the start values written, paused.
    void Rewind();
    void Pause();
    // Resumes a paused tween; a completed one stays completed (use Restart).
    void Play();
    // Moves to `seconds` into the tween (the delay not counted, loops counted), writing the
    // values there and running no callbacks; then plays with `andPlay`, else holds it paused.
    void Goto(float seconds, bool andPlay = false);
    // Goto at a fraction of the whole tween (of one loop when endless).
    void GotoFraction(float fraction, bool andPlay = false);
    // Turns the direction of play. Played backwards, a tween stops (paused) at its start, and
    // a completed tween that is kept plays back from its end.
    void Flip();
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
    bool IsBackwards() const;
    // Killed, or completed: what a routine that awaits the tween waits for.
    bool HasEnded() const { return !IsActive() || IsComplete(); }
    // Seconds of the tween's own time since it started moving (the delay not counted, every
    // loop counted).
    float Elapsed() const;
    // One loop.
    float Duration() const;
    // Loops played to their end so far.
    int CompletedLoops() const;

    // True when the handle was ever given a tween, alive or not.
    bool IsSet() const { return index_ != 0; }
    void Reset() { index_ = generation_ = 0; }
    std::uint32_t Index() const { return index_; }
    std::uint32_t Generation() const { return generation_; }
    friend bool operator==(const Tween&, const Tween&) = default;

    // ---- awaiting: the routine resumes after the update in which the tween has ended
    bool await_ready() const { return HasEnded(); }
    void await_suspend(coro::coroutine_handle<Routine::promise_type> h) const {
        const Tween self = *this;
        h.promise().wait = WaitUntil([self] { return self.HasEnded(); }).request;
    }
    void await_resume() const noexcept {}

protected:
    friend class TweenRunner;
    Tween(std::uint32_t index, std::uint32_t generation) : index_(index), generation_(generation) {}

private:
    // slot in the runner's pool / 0 for the empty handle
    std::uint32_t index_ = 0;
    // generation of that slot when the tween was made / 0 for the empty handle
    std::uint32_t generation_ = 0;
};

}  // namespace duorun
