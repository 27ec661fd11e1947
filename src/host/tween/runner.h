// TweenRunner: the world's tweens, advanced once per frame after the behaviours' updates
// (the AfterUpdate frame hook). One per world: world.Get<TweenRunner>(), or Current() for the
// current world.
//
// Rules every tween follows:
// - It advances by the frame's scaled time (a time scale of 0 freezes it), or by real time
//   when SetIgnoreTimeScale is on, times its own time scale. A tween made during a frame's
//   updates already advances in that frame's tween update; one made inside a tween callback
//   starts with the next frame. A tween on the physics clock (Tween::SetPhysicsClock) advances
//   instead by the fixed step in every physics step, before contacts are looked for.
// - It reads its start value (from its getter or its target) when its delay ends, at the first
//   step that moves it; a tween given its start reads nothing.
// - Progress is the ease (kDefaultEase unless set; Linear for sequences) of the elapsed
//   fraction of the loop; every shape below is evaluated at that progress. On completion the
//   exact end value is written (a punch or shake writes its start value back), then OnUpdate,
//   OnStepComplete and OnComplete run, once; then it dies unless its auto-kill is off, and
//   OnKill runs. A zero duration completes at the tween's first step.
// - Transform, rectangle and UI tweens are bound to their target, and any tween can be bound to
//   an object (Tween::BindTo): it dies, without completing, at its first step after that
//   object is gone.
// - Stepping allocates nothing, sequences and loops included. Records are pooled and reused;
//   callbacks of up to TweenCallback's inline size are kept inside them (callback.h).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "host/core/math.h"
#include "host/core/ref.h"
#include "host/tween/callback.h"
#include "host/tween/ease.h"
#include "host/tween/sequence.h"
#include "host/tween/tween.h"

namespace duorun {

class CanvasGroup;
class Component;
class GameObject;
class Graphic;
class RectTransform;
class TextLabel;
class Transform;
class World;
struct Color;

class TweenRunner {
public:
    explicit TweenRunner(World& world);
    ~TweenRunner();
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;

    // The current world's runner (made on first use). Aborts when no world is current.
    static TweenRunner& Current();

    // ---- values
    // A float from getter() to `end`; every step hands the value to `setter`.
    Tween Float(TweenCallback<float()> getter, TweenCallback<void(float)> setter, float end,
                float duration);
    Tween Float(float start, float end, float duration, TweenCallback<void(float)> setter);
    // An integer from getter() to `end`; intermediate values are rounded half away from zero.
    Tween Int(TweenCallback<int()> getter, TweenCallback<void(int)> setter, int end,
              float duration);
    // A label counting from `start` to `end`: every step writes Format(format, value) (see
    // host/text/format.h) with the value rounded as Int rounds it.
    Tween Counter(TextLabel& label, int start, int end, float duration,
                  std::string_view format = "{0}");

    // ---- transforms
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
    // The local (or world) rotation to the Euler angles `end`, in degrees, the shortest way
    // round.
    Tween LocalRotate(Transform& target, Vector3 end, float duration);
    Tween Rotate(Transform& target, Vector3 end, float duration);
    // Punches: out towards start + `punch` and back, `vibrato` oscillations (at least 1) that
    // die away linearly; `elasticity` (0..1) is how far each swing goes past the start to the
    // other side. They end exactly at the start. Rotation punches are Euler angles in degrees.
    Tween PunchPosition(Transform& target, Vector3 punch, float duration, int vibrato = 10,
                        float elasticity = 1.0f);
    Tween PunchRotation(Transform& target, Vector3 punch, float duration, int vibrato = 10,
                        float elasticity = 1.0f);
    Tween PunchScale(Transform& target, Vector3 punch, float duration, int vibrato = 10,
                     float elasticity = 1.0f);
    // Shakes: `vibrato` (at least 1) jolts to points up to `strength` away on each axis, drawn
    // from the tween's own sequence (the shared generator is not touched, so a run repeats),
    // dying away with `fadeOut`. They end exactly at the start.
    Tween ShakePosition(Transform& target, Vector3 strength, float duration, int vibrato = 10,
                        bool fadeOut = true);
    Tween ShakeRotation(Transform& target, Vector3 strength, float duration, int vibrato = 10,
                        bool fadeOut = true);
    Tween ShakeScale(Transform& target, Vector3 strength, float duration, int vibrato = 10,
                     bool fadeOut = true);

    // ---- UI
    // The rectangle's anchored position to `end`.
    Tween AnchorPos(RectTransform& target, Vector2 end, float duration, bool snapping = false);
    // The alpha of an image or text label (any graphic), or of a canvas group, to `end`.
    Tween Fade(Graphic& target, float end, float duration);
    Tween Fade(CanvasGroup& target, float end, float duration);
    // The graphic's colour, alpha included, to `end`.
    Tween ColorTo(Graphic& target, const Color& end, float duration);

    // ---- time
    // Calls `callback` once, `delay` seconds from now.
    Tween DelayedCall(float delay, TweenCallback<void()> callback);
    // An empty sequence to fill (sequence.h).
    Sequence MakeSequence();

    // ---- the frame
    // One tween update; the frame hook calls it with the frame's scaled and unscaled time.
    void Update(float scaledDelta, float unscaledDelta);
    // One update of the tweens on the physics clock; the motion hook of every fixed physics
    // step calls it with the fixed step.
    void UpdatePhysicsStep(float fixedDelta);

    // ---- bulk control (a tween inside a sequence counts as its sequence)
    // Kills every tween; returns how many.
    int KillAll(bool complete = false);
    // Kills the tweens whose target or bound object is `object`, or, for a scene object, one of
    // its components. Returns how many.
    int KillTweensOf(const Object& object, bool complete = false);
    int CompleteTweensOf(const Object& object);
    // Kills the tweens whose target or bound object is `root`, an object below it, or a
    // component of one of those. Returns how many.
    int KillTweensOfTree(const GameObject& root, bool complete = false);
    // Records that KillTweensOfTree has looked at so far: those filed under the trees' objects,
    // never all of them (a pool kills the tweens of every copy it takes back).
    std::uint64_t TreeKillLookups() const { return treeKillLookups_; }
    // Kills (or completes) the tweens given `id` (Tween::SetId). Returns how many.
    int KillById(std::int64_t id, bool complete = false);
    int CompleteById(std::int64_t id);
    // Tweens not killed; a sequence counts once, with its tweens.
    std::size_t ActiveCount() const { return alive_; }
    // Records made so far, free ones included.
    std::size_t PoolSize() const { return slotCount_ - 1; }

private:
    friend class Tween;
    friend class Sequence;

    enum class Kind : std::uint8_t {
        Float,
        Int,
        Counter,
        LocalMove,
        LocalJump,
        Scale,
        LocalRotate,
        Rotate,
        PunchPosition,
        PunchRotation,
        PunchScale,
        ShakePosition,
        ShakeRotation,
        ShakeScale,
        AnchorPos,
        FadeGraphic,
        FadeGroup,
        ColorGraphic,
        DelayedCall,
        Sequence,
        // a call at a point of a sequence
        Callback,
    };
    enum class State : std::uint8_t { Free, Playing, Paused, Completed, Dead };

    // What a tween keeps beside its record: callbacks other than the float setter, and the
    // counter's format. Kept apart so that records stay small and close together.
    struct Extra {
        TweenCallback<void()> onUpdate;
        TweenCallback<void(int)> setInt;
        TweenCallback<float()> getFloat;
        TweenCallback<int()> getInt;
        TweenCallback<float(float)> customEase;
        TweenCallback<void()> onStart;
        TweenCallback<void()> onStepComplete;
        TweenCallback<void()> onComplete;
        TweenCallback<void()> onKill;
        // Counter: the format of the label's text
        std::string format;
    };

    // Laid out for the step: what a plain tween reads at every step sits in the first two cache
    // lines (header, targets and times; values and the float setter).
    struct alignas(64) Record {
        // ---- header
        std::uint32_t generation = 1;
        State state = State::Free;
        Kind kind = Kind::Float;
        Ease ease = kDefaultEase;
        LoopType loopType = LoopType::Restart;
        bool autoKill : 1 = true;
        bool ignoreTimeScale : 1 = false;
        // advanced in the fixed physics steps instead of once per frame
        bool physicsClock : 1 = false;
        bool snapping : 1 = false;
        // present in active_ (it may have stopped playing since; the next update drops it)
        bool listed : 1 = false;
        // the start values are known (read at the end of the delay, or given)
        bool started : 1 = false;
        // OnStart has run since the last (re)start
        bool startRan : 1 = false;
        // played backwards (Flip)
        bool backwards : 1 = false;
        // the completion has run and the tween has not moved away from its end since
        bool completed : 1 = false;
        // the ease's parameters are set (easeA, easeP)
        bool easeParams : 1 = false;
        // customEase is set
        bool easeCustom : 1 = false;
        // onUpdate is set
        bool updates : 1 = false;
        // bound is set
        bool bind : 1 = false;
        // shakes: the jolts die away
        bool fadeOut : 1 = true;
        // loops to play / kEndlessLoops
        int loops = 1;
        // the sequence that plays it / 0 on its own
        std::uint32_t parent = 0;
        // own speed on top of the world's time scale
        float timeScale = 1.0f;
        // the transform, rectangle or UI element changed / empty for value tweens, calls and
        // sequences
        Ref<Component> target;
        // the object whose end kills the tween / empty when unbound
        Ref<Object> bound;
        // position on its own timeline: 0 .. delay + duration * loops
        double time = 0.0;
        // one loop, in seconds
        double duration = 0.0;
        double delay = 0.0;
        // start and end values; scalars use x, rotations hold quaternions (x, y, z, w), colours
        // (r, g, b, a); punches and shakes hold their start in `from` and the punch or strength
        // in `to`
        glm::dvec3 from{0.0};
        glm::dvec3 to{0.0};
        TweenCallback<void(float)> setFloat;

        // ---- the rest
        // this record's extra, in the block beside its own; fixed for the record's life
        Extra* extra = nullptr;
        double fromW = 0.0;
        double toW = 0.0;
        // bumped by every jump of the timeline from outside (restart, rewind, goto,
        // re-target), so a walk interrupted by a callback that made one stops
        std::uint32_t epoch = 0;
        // hop height (jump) or elasticity (punch)
        float amount = 0.0f;
        // hops (jump), vibrato (punch, shake)
        int count = 0;
        // shakes: the first number of their own sequence of jolts
        std::uint32_t seed = 0;
        float easeA = 0.0f;
        float easeP = 0.0f;
        std::int64_t id = 0;
        // ---- in a sequence: where it starts on the sequence's timeline, and how long it is
        double seqStart = 0.0;
        double seqSpan = 0.0;
        // the next and the previous item of the same sequence / 0 at either end
        std::uint32_t nextSibling = 0;
        std::uint32_t prevSibling = 0;
        // ---- a sequence: its items, first and last / 0 when empty
        std::uint32_t firstChild = 0;
        std::uint32_t lastChild = 0;
        // start of the item added last (where Join puts the next)
        double lastItemStart = 0.0;
        // the timeline time last walked to / -1 before the start of a pass
        double cursor = -1.0;
        // ---- filed under the game objects of its target [0] and its bound object [1]: the
        // object's slot in the world's table / 0 when not filed, and the next entry filed under
        // the same slot (see firstFiled_)
        std::uint32_t filedSlot[2] = {0, 0};
        std::uint32_t filedNext[2] = {0, 0};
    };

    // Records live in fixed blocks, so a record never moves while one of its callbacks runs,
    // whatever the callbacks make.
    static constexpr std::uint32_t kBlockBits = 10;
    static constexpr std::uint32_t kBlockSize = 1u << kBlockBits;
    using Block = std::array<Record, kBlockSize>;
    using ExtraBlock = std::array<Extra, kBlockSize>;

    // A walk over a top-level tween's timeline goes on while that tween lives and nothing
    // restarted it from outside meanwhile.
    struct Guard {
        std::uint32_t index;
        std::uint32_t generation;
        std::uint32_t epoch;
    };

    Record& At(std::uint32_t index) {
        return (*blocks_[index >> kBlockBits])[index & (kBlockSize - 1)];
    }
    const Record& At(std::uint32_t index) const {
        return (*blocks_[index >> kBlockBits])[index & (kBlockSize - 1)];
    }
    // The live record behind a handle / null.
    Record* Find(const Tween& tween);
    const Record* Find(const Tween& tween) const;
    // The live record behind a handle when it is on its own (not in a sequence) / null.
    Record* FindTop(const Tween& tween);
    Guard GuardOf(std::uint32_t index) {
        const Record& r = At(index);
        return {index, r.generation, r.epoch};
    }
    bool Holds(const Guard& g) {
        const Record& r = At(g.index);
        return r.generation == g.generation && r.state != State::Dead && r.epoch == g.epoch;
    }

    std::pair<std::uint32_t, Record*> Make(Kind kind, float duration);
    // Files record `index` under the game object of `object` (link 0: the target, 1: the
    // bound object), taking it out from where that link was filed before.
    void File(std::uint32_t index, int link, const Object* object);
    void Unfile(std::uint32_t index, int link);
    Tween Targeted(Kind kind, Component& target, float duration);
    void List(std::uint32_t index);

    // timeline
    bool WalkWithinSequence(std::uint32_t index, Record& r, double time, const Guard& guard);
    static double Total(const Record& r);
    static int LoopAt(const Record& r, double moving);
    float Progress(Record& r, double u);
    void ReadStart(Record& r);
    static void SetRotationStart(Record& r, const Quaternion& q);
    static void SetRotationEnd(Record& r, const Quaternion& q);
    // Steps the tweens of one clock: the physics steps' or the frame's.
    void Advance(bool physicsStep, float scaledDelta, float unscaledDelta);
    void Step(std::uint32_t index, double delta);
    bool StepPlainFloat(Record& r, double delta);
    // `target` is r.target resolved (null when unset or gone).
    bool PlaceWithinLoop(Record& r, double time, bool fire, Component* target);
    // Moves a tween (or a sequence's item) to `time` on its own timeline, writing the values
    // there and, with `fire`, running the callbacks passed on the way.
    void Place(std::uint32_t index, double time, bool fire, const Guard& guard);
    // Writes a tween's value at `progress` of loop `loop`, or walks a sequence's items there.
    void ApplyAt(std::uint32_t index, int loop, double position, bool fire, const Guard& guard);
    void ApplyProgress(Record& r, float progress, int loop, Component* target);
    void Walk(std::uint32_t index, double to, bool fire, const Guard& guard);
    // Runs a stored callback from a moved-out copy, so that the tween may be killed, or the
    // callback replaced, while it runs. False when the walk must stop.
    bool Run(std::uint32_t index, TweenCallback<void()> Extra::*slot, const Guard& guard);
    // Sequence building
    bool CanAdopt(const Record& sequence, std::uint32_t sequenceIndex, const Tween& child);
    void Adopt(std::uint32_t sequenceIndex, std::uint32_t childIndex, double at, bool first);
    void Shift(Record& sequence, double by);
    void AddCallback(std::uint32_t sequenceIndex, double at, TweenCallback<void()> callback);

    // Jumps to the end and completes; the record may be gone afterwards.
    void Finish(std::uint32_t index);
    void KillIndex(std::uint32_t index, bool complete);
    void KillTree(std::uint32_t index);
    void Release(std::uint32_t index);
    void FlushReleases();
    void Restart(std::uint32_t index);
    void Rewind(std::uint32_t index);
    void Goto(std::uint32_t index, double seconds, bool andPlay);
    // OnStart runs again for the tween and everything in it.
    void ResetStarts(std::uint32_t index);
    // The top-level tween that plays `index`: itself, or the sequence holding it.
    std::uint32_t RootOf(std::uint32_t index) const;
    // Calls `act` once for every top-level tween that is, or holds, a record matching
    // `match`; returns how many.
    template <class Match, class Act>
    int ForMatching(Match&& match, Act&& act);

    World& world_;
    std::vector<std::unique_ptr<Block>> blocks_;
    std::vector<std::unique_ptr<ExtraBlock>> extras_;
    // slots handed out so far; slot 0 is never used, so index 0 is the empty handle
    std::uint32_t slotCount_ = 1;
    std::vector<std::uint32_t> freeSlots_;
    // top-level records to step, in the order they were made or restarted
    std::vector<std::uint32_t> active_;
    // killed records whose slots are freed once no callback runs
    std::vector<std::uint32_t> pendingRelease_;
    // top-level tweens not killed
    std::size_t alive_ = 0;
    // shakes made so far: each one's jolts come from its own seed
    std::uint32_t shakes_ = 0;
    // callbacks running (nested); slots are not freed meanwhile
    int busy_ = 0;
    // The records by the game object their target or bound object belongs to, so that the
    // tweens of a tree are found by a look at the tree's objects instead of a walk of every
    // record: per slot of the world's object table, the first entry filed under that object /
    // 0. An entry is a record's index times 2 plus which of its two links it is. A slot that a
    // new object took over may still list records of the old one; the lookup checks each.
    std::vector<std::uint32_t> firstFiled_;
    // the objects of a tree, and the records of it found, while its tweens are killed
    std::vector<GameObject*> treeScratch_;
    std::vector<std::uint32_t> foundScratch_;
    std::uint64_t treeKillLookups_ = 0;
};

}  // namespace duorun
