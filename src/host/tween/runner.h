// TweenRunner: the world's tweens, advanced once per frame after the behaviours' updates
// (the AfterUpdate frame hook). One per world: world.Get<TweenRunner>(), or Current() for the
// current world.
//
// Rules every tween follows:
// - It advances by the frame's scaled time (a time scale of 0 freezes it), or by real time
//   when SetIgnoreTimeScale is on. A tween made during a frame's updates already advances in
//   that frame's tween update; one made inside a tween callback starts with the next frame.
//   A tween on the physics clock (Tween::SetPhysicsClock) advances instead by the fixed step
//   in every physics step, before contacts are looked for.
// - Progress is the ease (kDefaultEase unless set) of elapsed / duration; every shape below is
//   evaluated at that progress. On completion the exact end value is written (a punch writes
//   its start value back), then OnUpdate, then OnComplete, once; then it dies unless its
//   auto-kill is off. A zero duration completes at the tween's first step.
// - Value tweens read their start from the getter when they are made.
// - Transform and rectangle tweens are bound to their target, and any tween can be bound to
//   an object (Tween::BindTo): it dies, without completing, at its first step after that
//   object is gone.
// - Stepping allocates nothing. Records are pooled and reused; making a tween allocates only
//   what its callbacks' captures need.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "host/core/math.h"
#include "host/core/ref.h"
#include "host/tween/ease.h"
#include "host/tween/tween.h"

namespace duorun {

class Component;
class RectTransform;
class Transform;
class World;

class TweenRunner {
public:
    explicit TweenRunner(World& world);
    ~TweenRunner();
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;

    // The current world's runner (made on first use). Aborts when no world is current.
    static TweenRunner& Current();

    // ---- making tweens
    // A float from getter() to `end`; every step hands the value to `setter`.
    Tween Float(std::function<float()> getter, std::function<void(float)> setter, float end,
                float duration);
    Tween Float(float start, float end, float duration, std::function<void(float)> setter);
    // An integer from getter() to `end`; intermediate values are rounded half away from zero.
    Tween Int(std::function<int()> getter, std::function<void(int)> setter, int end,
              float duration);
    // The target's local position to `end`; with `snapping`, every component is rounded to a
    // whole number on every step.
    Tween LocalMove(Transform& target, Vector3 end, float duration, bool snapping = false);
    // Hops from the local position to `end`: the straight path, plus on y `numJumps` parabolic
    // hops of height `jumpPower` (fewer than 1 hop counts as 1). Lands exactly on `end`.
    Tween LocalJump(Transform& target, Vector3 end, float jumpPower, int numJumps, float duration,
                    bool snapping = false);
    // The local scale to `end` (or to `end` on all three axes).
    Tween Scale(Transform& target, Vector3 end, float duration);
    Tween Scale(Transform& target, float end, float duration);
    // Shakes the local scale out towards start + `punch` and back, `vibrato` oscillations
    // (at least 1) that die away linearly; `elasticity` (0..1) is how far each swing goes past
    // the start to the other side. Ends exactly at the start scale.
    Tween PunchScale(Transform& target, Vector3 punch, float duration, int vibrato = 10,
                     float elasticity = 1.0f);
    // The rectangle's anchored position to `end`.
    Tween AnchorPos(RectTransform& target, Vector2 end, float duration, bool snapping = false);
    // Calls `callback` once, `delay` seconds from now.
    Tween DelayedCall(float delay, std::function<void()> callback);

    // ---- the frame
    // One tween update; the frame hook calls it with the frame's scaled and unscaled time.
    void Update(float scaledDelta, float unscaledDelta);
    // One update of the tweens on the physics clock; the motion hook of every fixed physics
    // step calls it with the fixed step.
    void UpdatePhysicsStep(float fixedDelta);

    // ---- bulk control
    // Kills every tween; returns how many.
    int KillAll(bool complete = false);
    // Kills the tweens whose target or bound object is `object`, or, for a scene object, one of
    // its components. Returns how many.
    int KillTweensOf(const Object& object, bool complete = false);
    // Tweens not killed.
    std::size_t ActiveCount() const { return alive_; }
    // Records made so far, free ones included.
    std::size_t PoolSize() const { return slotCount_ - 1; }

private:
    friend class Tween;

    enum class Kind : std::uint8_t {
        Float,
        Int,
        LocalMove,
        LocalJump,
        Scale,
        PunchScale,
        AnchorPos,
        DelayedCall
    };
    enum class State : std::uint8_t { Free, Playing, Paused, Completed, Dead };

    struct Record {
        std::uint32_t generation = 1;
        State state = State::Free;
        Kind kind = Kind::Float;
        Ease ease = kDefaultEase;
        bool autoKill = true;
        bool ignoreTimeScale = false;
        // advanced in the fixed physics steps instead of once per frame
        bool physicsClock = false;
        bool snapping = false;
        // present in active_ (it may have stopped playing since; the next update drops it)
        bool listed = false;
        // the runner's update count when the tween was made
        std::uint64_t createdTick = 0;
        double duration = 0.0;
        double elapsed = 0.0;
        double delay = 0.0;
        // delay still to wait / 0 once moving
        double delayLeft = 0.0;
        // start and end values; scalars use x; a punch holds its start scale in `from` and
        // the punch vector in `to`
        glm::dvec3 from{0.0};
        glm::dvec3 to{0.0};
        // hop height (jump) or elasticity (punch)
        float amount = 0.0f;
        // hops (jump) or vibrato (punch)
        int count = 0;
        // the transform or rectangle moved / empty for value tweens and delayed calls
        Ref<Component> target;
        // the object whose end kills the tween / empty when unbound
        Ref<Object> bound;
        // what every step calls first, the rest after
        std::function<void(float)> setFloat;
        std::function<void(int)> setInt;
        std::function<void()> onUpdate;
        std::function<void()> onComplete;
        std::function<float()> getFloat;
        std::function<int()> getInt;
    };

    // Records live in fixed blocks, so a record never moves while one of its callbacks runs,
    // whatever the callbacks make.
    static constexpr std::uint32_t kBlockBits = 10;
    static constexpr std::uint32_t kBlockSize = 1u << kBlockBits;
    using Block = std::array<Record, kBlockSize>;

    Record& At(std::uint32_t index) {
        return (*blocks_[index >> kBlockBits])[index & (kBlockSize - 1)];
    }
    const Record& At(std::uint32_t index) const {
        return (*blocks_[index >> kBlockBits])[index & (kBlockSize - 1)];
    }
    // The live record behind a handle / null.
    Record* Find(const Tween& tween);
    const Record* Find(const Tween& tween) const;

    std::pair<std::uint32_t, Record*> Make(Kind kind, float duration);
    void List(std::uint32_t index);
    // Steps the tweens of one clock: the physics steps' or the frame's.
    void Advance(bool physicsStep, float scaledDelta, float unscaledDelta);
    void Step(std::uint32_t index, double delta);
    void ApplyProgress(Record& r, float progress);
    void ApplyEnd(Record& r);
    // Writes the end value and runs the completion; the record may be gone afterwards.
    void Finish(std::uint32_t index);
    void KillIndex(std::uint32_t index, bool complete);
    void Release(std::uint32_t index);
    void FlushReleases();
    void Restart(Record& r, std::uint32_t index);

    World& world_;
    std::vector<std::unique_ptr<Block>> blocks_;
    // slots handed out so far; slot 0 is never used, so index 0 is the empty handle
    std::uint32_t slotCount_ = 1;
    std::vector<std::uint32_t> freeSlots_;
    // records to step, in the order they were made or restarted
    std::vector<std::uint32_t> active_;
    // killed records whose slots are freed once no callback runs
    std::vector<std::uint32_t> pendingRelease_;
    std::size_t alive_ = 0;
    std::uint64_t tick_ = 0;
    // callbacks running (nested); slots are not freed meanwhile
    int busy_ = 0;
};

}  // namespace duorun
