/*
 * Runs tweens: timed changes of a number, a transform, a UI element or a text, alone or as items
 * of a sequence. A maker fills a pooled record and returns a handle of index and generation, and a
 * handle method looks its record up again through the current world's runner. Each frame, and each
 * physics step for tweens on that clock, Advance steps the listed records: Step tries the short
 * paths first and falls back to Place, which fires callbacks and writes values through ApplyAt and
 * ApplyProgress. A sequence instead turns its time into a cursor, and Walk places its items from
 * that. Callbacks may kill or restart tweens midway, so records are recycled only when busy_ is
 * back to 0, and guards tell a running step to stop.
 */
#include "host/tween/runner.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <typeinfo>

#include "host/content/object_pool.h"
#include "host/core/component_cast.h"
#include "host/core/game_object.h"
#include "host/core/transform.h"
#include "host/core/world.h"
#include "host/text/format.h"
#include "host/ui/canvas_group.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_transform.h"
#include "host/ui/text_label.h"

namespace duorun {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Zero, negative, NaN and infinite lengths become 0, which the timeline treats as an instant
// change. NaN fails the first comparison.
double SafeDuration(float seconds) {
    return (seconds > 0.0f && std::isfinite(seconds)) ? static_cast<double>(seconds) : 0.0;
}

// Values are worked out in doubles and narrowed only here. Snapping rounds each axis to a whole
// number, half away from zero: 2.5 gives 3 and -2.5 gives -3.
Vector3 ToVector3(const glm::dvec3& v, bool snapping) {
    if (snapping) return {std::round(v.x), std::round(v.y), std::round(v.z)};
    return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

glm::dvec3 FromVector3(const Vector3& v) {
    return {v.x, v.y, v.z};
}

Quaternion ToQuaternion(const glm::dvec3& v, double w) {
    // glm's order is w, x, y, z
    return Quaternion(static_cast<float>(w), static_cast<float>(v.x), static_cast<float>(v.y),
                      static_cast<float>(v.z));
}

// A number in -1..1 from a shake's own sequence: jolt `i`, axis `axis`.
double Jolt(std::uint32_t seed, int i, int axis) {
    // Nothing is stored between frames: the number depends on seed, jolt and axis alone, so asking
    // for the same jolt on the next frame gives the same point to interpolate from.
    std::uint32_t x = seed * 0x9E3779B9u + static_cast<std::uint32_t>(i) * 0x85EBCA6Bu +
                      static_cast<std::uint32_t>(axis) * 0xC2B2AE35u;
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    // The top 24 bits, 0 to 16777215, are divided by 8388608 and moved down by 1, so the result
    // runs from -1 to just below 1. 12582912, for example, gives 0.5.
    return static_cast<double>(x >> 8) / static_cast<double>(1u << 23) - 1.0;
}

}  // namespace

// The hooks registered here capture `this`, and the destructor takes them off again under the same
// key.
TweenRunner::TweenRunner(World& world) : world_(world) {
    // Room for the trees a pool takes back (a piece, an icon), so that the first ones taken
    // back in play find it waiting.
    treeScratch_.reserve(kTreeRoom);
    foundScratch_.reserve(kTreeRoom);
    // The filing table is indexed by object slot: room for the slots a game has in play.
    firstFiled_.reserve(kFiledSlotRoom);
    // A copy that a pool takes back keeps no tween of its last use.
    world.Get<PoolReleaseHooks>().Add(this,
                                      [this](GameObject& released) { KillTweensOfTree(released); });
    // Both deltas are handed on, as each tween picks the scaled or the unscaled one for itself in
    // Advance.
    world.AddFrameHook(FramePhase::AfterUpdate, this, [this] {
        const Time& time = world_.GetTime();
        Update(time.DeltaTime(), time.UnscaledDeltaTime());
    });
    world.AddFrameHook(FramePhase::PhysicsMotion, this,
                       [this] { UpdatePhysicsStep(world_.GetTime().FixedDeltaTime()); });
}

// The frame hooks must go before the runner does, since their lambdas hold its address. The pool
// hooks are looked up with TryGet and skipped when the world has none.
TweenRunner::~TweenRunner() {
    world_.RemoveFrameHooks(this);
    if (auto* hooks = world_.TryGet<PoolReleaseHooks>()) hooks->Remove(this);
}

// Asking for the runner with no world current is a programming error and aborts. The handle
// methods go through CurrentRunner instead, which gives null there.
TweenRunner& TweenRunner::Current() {
    World* world = World::Current();
    if (!world) {
        std::fputs("duorun: a tween was asked for with no world current\n", stderr);
        std::abort();
    }
    return world->Get<TweenRunner>();
}

// ---- records ------------------------------------------------------------------------------

TweenRunner::Record* TweenRunner::Find(const Tween& tween) {
    // Index 0 stands for no tween. It is also the end mark of the sibling and filing chains, so
    // slot 0 is never a usable record.
    if (tween.index_ == 0 || tween.index_ >= slotCount_) return nullptr;
    Record& r = At(tween.index_);
    // A slot is used again and again, and the generation tells its uses apart: KillTree changes
    // it, so a handle kept from an earlier use finds nothing here.
    if (r.generation != tween.generation_ || r.state == State::Free || r.state == State::Dead)
        return nullptr;
    return &r;
}

const TweenRunner::Record* TweenRunner::Find(const Tween& tween) const {
    return const_cast<TweenRunner*>(this)->Find(tween);
}

// Null also for a tween inside a sequence. Methods that look their record up this way (kill,
// pause, delay, loops and the like) therefore leave a sequence's items alone, whose place and span
// were fixed when they were added.
TweenRunner::Record* TweenRunner::FindTop(const Tween& tween) {
    Record* r = Find(tween);
    return r && r->parent == 0 ? r : nullptr;
}

// Takes a free slot or opens a new one, and returns a record that is already playing and listed,
// so the next update on its clock steps it with no call to Play.
std::pair<std::uint32_t, TweenRunner::Record*> TweenRunner::Make(Kind kind, float duration) {
    std::uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = slotCount_++;
        // Blocks are held by pointer and never moved, so a Record reference stays good while the
        // table grows, even when a callback makes new tweens in the middle of a step.
        if ((index >> kBlockBits) >= blocks_.size()) {
            blocks_.push_back(std::make_unique<Block>());
            extras_.push_back(std::make_unique<ExtraBlock>());
            for (std::uint32_t i = 0; i < kBlockSize; ++i)
                (*blocks_.back())[i].extra = &(*extras_.back())[i];
            // The lists of indices hold at most every slot: sized with the table, listing,
            // releasing and freeing tweens never allocate.
            const std::size_t slots = blocks_.size() * kBlockSize;
            active_.reserve(slots);
            freeSlots_.reserve(slots);
            pendingRelease_.reserve(slots);
        }
    }
    Record& r = At(index);
    // The top byte of a generation is the world's tag, so a handle of another world's runner
    // never matches here.
    if ((r.generation >> 24) != world_.Tag()) r.generation = (world_.Tag() << 24) | 1u;
    r.state = State::Playing;
    r.kind = kind;
    // A sequence runs on linear time by default. With the ordinary default its items would speed
    // up and slow down on top of their own eases.
    r.ease = kind == Kind::Sequence ? Ease::Linear : kDefaultEase;
    r.duration = SafeDuration(duration);
    ++alive_;
    List(index);
    return {index, &r};
}

// Files the tween under the target's game object as link 0, which is how KillTweensOfTree finds it
// without a walk of the whole table.
Tween TweenRunner::Targeted(Kind kind, Component& target, float duration) {
    auto [index, r] = Make(kind, duration);
    r->target = &target;
    File(index, 0, &target);
    return {index, r->generation};
}

// Puts a record on the chain of its object's slot; link 0 is for the target and link 1 for the
// bound object. A chain entry is index * 2 + link, so record 5 with link 1 is entry 11, and 11 / 2
// and 11 % 2 give both back. An earlier filing of the same link is undone first, since a link can
// stand in only one chain.
void TweenRunner::File(std::uint32_t index, int link, const Object* object) {
    Unfile(index, link);
    // An object is a game object (a final class: its type alone tells) or a component, which
    // the cast memo recognises without a walk of the class tree (a fill mark files a tween
    // every frame).
    const GameObject* owner = nullptr;
    if (object) {
        if (typeid(*object) == typeid(GameObject)) {
            owner = static_cast<const GameObject*>(object);
        } else if (const auto* component = ObjectAsComponent(object)) {
            owner = &component->GetGameObject();
        }
    }
    const std::uint32_t slot = owner ? owner->Handle().index : 0;
    // No object, or one without a slot number, is left unfiled, and filedSlot stays 0 to say so.
    if (slot == 0) return;
    if (firstFiled_.size() <= slot)
        firstFiled_.resize(
            std::max<std::size_t>({slot + 1, 2 * firstFiled_.size(), firstFiled_.capacity()}), 0);
    Record& r = At(index);
    // The entry goes in at the head of the chain, so filing costs the same however many tweens the
    // object has.
    r.filedSlot[link] = slot;
    r.filedNext[link] = firstFiled_[slot];
    firstFiled_[slot] = index * 2 + static_cast<std::uint32_t>(link);
}

void TweenRunner::Unfile(std::uint32_t index, int link) {
    Record& r = At(index);
    const std::uint32_t slot = r.filedSlot[link];
    if (slot == 0) return;
    const std::uint32_t entry = index * 2 + static_cast<std::uint32_t>(link);
    // Walks with a pointer to the place that holds the entry, be it the chain's head or another
    // record's next field, so both cases are unlinked by the same assignment.
    std::uint32_t* at = &firstFiled_[slot];
    while (*at != 0 && *at != entry) at = &At(*at / 2).filedNext[*at % 2];
    if (*at == entry) *at = r.filedNext[link];
    r.filedSlot[link] = 0;
    r.filedNext[link] = 0;
}

void TweenRunner::List(std::uint32_t index) {
    Record& r = At(index);
    // The `listed` mark keeps a record from standing in active_ twice, which would step it twice a
    // frame. Items of a sequence are stepped by the sequence and not from here.
    if (r.listed || r.parent != 0) return;
    r.listed = true;
    active_.push_back(index);
}

// While something is busy this only queues the slot; the outermost caller's flush then frees it.
void TweenRunner::Release(std::uint32_t index) {
    pendingRelease_.push_back(index);
    FlushReleases();
}

namespace {

template <class C>
void TakeSet(C& to, C& from) {
    // An empty source is skipped. A set one is left empty by the move, so the Extra, which is kept
    // for the slot's next use, ends up with no callbacks.
    if (from) to = std::move(from);
}

}  // namespace

void TweenRunner::FlushReleases() {
    // Steps and kills up the stack still hold references into records, so recycling waits until
    // the last of them has lowered busy_.
    if (busy_ > 0) return;
    // Dropping a record's callbacks runs their captures' destructors, which may kill more
    // tweens; those join the list and go in the same pass.
    ++busy_;
    // Goes by index and reads the size each time, since a destructor run in this loop may append
    // to the list.
    for (std::size_t i = 0; i < pendingRelease_.size(); ++i) {
        const std::uint32_t index = pendingRelease_[i];
        Record& r = At(index);
        // The generation and the Extra pointer outlive the rebuilding of the record below. A reset
        // generation could make a handle from an earlier use match again.
        const std::uint32_t generation = r.generation;
        Extra* extra = r.extra;
        // The callbacks are taken out, only those set, and dropped once the record is clean.
        TweenCallback<void(float)> setFloat = std::move(r.setFloat);
        // `old` and setFloat are destroyed at the end of this round, after the slot is clean and
        // on the free list, so destructors that call back into the runner meet no half-cleared
        // record.
        Extra old;
        TakeSet(old.onUpdate, extra->onUpdate);
        TakeSet(old.setInt, extra->setInt);
        TakeSet(old.getFloat, extra->getFloat);
        TakeSet(old.getInt, extra->getInt);
        TakeSet(old.customEase, extra->customEase);
        TakeSet(old.onStart, extra->onStart);
        TakeSet(old.onStepComplete, extra->onStepComplete);
        TakeSet(old.onComplete, extra->onComplete);
        TakeSet(old.onKill, extra->onKill);
        extra->format.clear();
        // Must come before the record is rebuilt: filedSlot and filedNext are what lead to its
        // entries, and a chain would otherwise keep pointing at a slot in new use.
        Unfile(index, 0);
        Unfile(index, 1);
        r.~Record();
        ::new (static_cast<void*>(&r)) Record();
        r.generation = generation;
        r.extra = extra;
        freeSlots_.push_back(index);
    }
    pendingRelease_.clear();
    --busy_;
}

// ---- making -------------------------------------------------------------------------------

Tween TweenRunner::Float(TweenCallback<float()> getter, TweenCallback<void(float)> setter,
                         float end, float duration) {
    // `started` is left unset, so ReadStart calls the getter when the tween first moves past its
    // delay, not now.
    auto [index, r] = Make(Kind::Float, duration);
    r->to.x = end;
    r->extra->getFloat = std::move(getter);
    r->setFloat = std::move(setter);
    return {index, r->generation};
}

Tween TweenRunner::Float(float start, float end, float duration,
                         TweenCallback<void(float)> setter) {
    auto [index, r] = Make(Kind::Float, duration);
    r->from.x = start;
    r->to.x = end;
    // Marks the start value as known, so ReadStart, which would look for a getter, is not run.
    r->started = true;
    r->setFloat = std::move(setter);
    return {index, r->generation};
}

Tween TweenRunner::Int(TweenCallback<int()> getter, TweenCallback<void(int)> setter, int end,
                       float duration) {
    auto [index, r] = Make(Kind::Int, duration);
    // Integers travel in the same double fields as floats. A double holds every int exactly, so no
    // end value is rounded.
    r->to.x = end;
    r->extra->getInt = std::move(getter);
    r->extra->setInt = std::move(setter);
    return {index, r->generation};
}

Tween TweenRunner::Counter(TextLabel& label, int start, int end, float duration,
                           std::string_view format) {
    Tween t = Targeted(Kind::Counter, label, duration);
    Record& r = At(t.index_);
    r.from.x = start;
    r.to.x = end;
    // The start is given by the caller and cannot be read back from a label, so the tween counts
    // as started from the outset.
    r.started = true;
    r.extra->format = format;
    return t;
}

Tween TweenRunner::LocalMove(Transform& target, Vector3 end, float duration, bool snapping) {
    Tween t = Targeted(Kind::LocalMove, target, duration);
    Record& r = At(t.index_);
    r.to = FromVector3(end);
    r.snapping = snapping;
    return t;
}

// The end is reached along a straight line, and ApplyProgress adds the hops on top of its y.
Tween TweenRunner::LocalJump(Transform& target, Vector3 end, float jumpPower, int numJumps,
                             float duration, bool snapping) {
    Tween t = Targeted(Kind::LocalJump, target, duration);
    Record& r = At(t.index_);
    r.to = FromVector3(end);
    // A jump power that is not finite gives a plain move, and fewer than one jump counts as one.
    r.amount = std::isfinite(jumpPower) ? jumpPower : 0.0f;
    r.count = numJumps < 1 ? 1 : numJumps;
    r.snapping = snapping;
    return t;
}

Tween TweenRunner::Scale(Transform& target, Vector3 end, float duration) {
    Tween t = Targeted(Kind::Scale, target, duration);
    At(t.index_).to = FromVector3(end);
    return t;
}

Tween TweenRunner::Scale(Transform& target, float end, float duration) {
    return Scale(target, Vector3(end, end, end), duration);
}

Tween TweenRunner::LocalRotate(Transform& target, Vector3 end, float duration) {
    Tween t = Targeted(Kind::LocalRotate, target, duration);
    // The angles are turned into one rotation here, so the way there is a Slerp between two
    // quaternions rather than a change angle by angle.
    SetRotationEnd(At(t.index_), math::Euler(end));
    return t;
}

Tween TweenRunner::Rotate(Transform& target, Vector3 end, float duration) {
    Tween t = Targeted(Kind::Rotate, target, duration);
    SetRotationEnd(At(t.index_), math::Euler(end));
    return t;
}

// A quaternion does not fit the three-part value fields: x, y and z go into `from` and w into
// fromW. SetRotationEnd does the same with `to` and toW.
void TweenRunner::SetRotationStart(Record& r, const Quaternion& q) {
    r.from = glm::dvec3(q.x, q.y, q.z);
    r.fromW = q.w;
}

void TweenRunner::SetRotationEnd(Record& r, const Quaternion& q) {
    r.to = glm::dvec3(q.x, q.y, q.z);
    r.toW = q.w;
}

namespace {
// Elasticity scales the backward half of a punch's swing. It is kept within 0..1, and a value that
// is not finite counts as 1.
float SafeElasticity(float elasticity) {
    return std::isfinite(elasticity) ? math::Clamp01(elasticity) : 1.0f;
}
}  // namespace

// For a punch `to` holds the size of the push and not an end position, `count` the number of full
// swings and `amount` the elasticity. The target ends where it started.
Tween TweenRunner::PunchPosition(Transform& target, Vector3 punch, float duration, int vibrato,
                                 float elasticity) {
    Tween t = Targeted(Kind::PunchPosition, target, duration);
    Record& r = At(t.index_);
    r.to = FromVector3(punch);
    r.count = vibrato < 1 ? 1 : vibrato;
    r.amount = SafeElasticity(elasticity);
    return t;
}

Tween TweenRunner::PunchRotation(Transform& target, Vector3 punch, float duration, int vibrato,
                                 float elasticity) {
    // The record is filled as a position punch and only its kind is changed. That works because
    // nothing has been read from the target yet: ReadStart and ApplyProgress choose by kind later.
    Tween t = PunchPosition(target, punch, duration, vibrato, elasticity);
    At(t.index_).kind = Kind::PunchRotation;
    return t;
}

Tween TweenRunner::PunchScale(Transform& target, Vector3 punch, float duration, int vibrato,
                              float elasticity) {
    Tween t = PunchPosition(target, punch, duration, vibrato, elasticity);
    At(t.index_).kind = Kind::PunchScale;
    return t;
}

// For a shake `to` holds the largest offset on each axis and `count` the number of jolts. Like a
// punch it comes back to its start.
Tween TweenRunner::ShakePosition(Transform& target, Vector3 strength, float duration, int vibrato,
                                 bool fadeOut) {
    Tween t = Targeted(Kind::ShakePosition, target, duration);
    Record& r = At(t.index_);
    r.to = FromVector3(strength);
    r.count = vibrato < 1 ? 1 : vibrato;
    r.fadeOut = fadeOut;
    // Each shake takes the next number as its seed, so two shakes made in a row move differently
    // while the same order of shakes gives the same motion.
    r.seed = ++shakes_;
    return t;
}

Tween TweenRunner::ShakeRotation(Transform& target, Vector3 strength, float duration, int vibrato,
                                 bool fadeOut) {
    Tween t = ShakePosition(target, strength, duration, vibrato, fadeOut);
    At(t.index_).kind = Kind::ShakeRotation;
    return t;
}

Tween TweenRunner::ShakeScale(Transform& target, Vector3 strength, float duration, int vibrato,
                              bool fadeOut) {
    Tween t = ShakePosition(target, strength, duration, vibrato, fadeOut);
    At(t.index_).kind = Kind::ShakeScale;
    return t;
}

Tween TweenRunner::AnchorPos(RectTransform& target, Vector2 end, float duration, bool snapping) {
    Tween t = Targeted(Kind::AnchorPos, target, duration);
    Record& r = At(t.index_);
    // The z part is unused; the pair shares the three-part fields, so snapping and interpolation
    // need no second version.
    r.to = glm::dvec3(end.x, end.y, 0.0);
    r.snapping = snapping;
    return t;
}

Tween TweenRunner::Fade(Graphic& target, float end, float duration) {
    Tween t = Targeted(Kind::FadeGraphic, target, duration);
    At(t.index_).to.x = end;
    return t;
}

Tween TweenRunner::Fade(CanvasGroup& target, float end, float duration) {
    Tween t = Targeted(Kind::FadeGroup, target, duration);
    At(t.index_).to.x = end;
    return t;
}

Tween TweenRunner::ColorTo(Graphic& target, const Color& end, float duration) {
    Tween t = Targeted(Kind::ColorGraphic, target, duration);
    Record& r = At(t.index_);
    r.to = glm::dvec3(end.r, end.g, end.b);
    // Alpha travels in toW beside the three colour parts, as the w of a rotation does.
    r.toW = end.a;
    return t;
}

Tween TweenRunner::DelayedCall(float delay, TweenCallback<void()> callback) {
    // The delay is used as the tween's duration and the callback as its onComplete, so setting
    // OnComplete on the returned handle replaces the call. A delay of 0 calls at the next step.
    auto [index, r] = Make(Kind::DelayedCall, delay);
    r->extra->onComplete = std::move(callback);
    return {index, r->generation};
}

Sequence TweenRunner::MakeSequence() {
    // Starts with no length; adding items and intervals stretches it.
    auto [index, r] = Make(Kind::Sequence, 0.0f);
    return Sequence(Tween(index, r->generation));
}

// ---- the timeline -------------------------------------------------------------------------

double TweenRunner::Total(const Record& r) {
    // With no duration the loops do not count and only the delay is left. Otherwise a delay of 1
    // and 3 loops of 2 seconds make 7, and endless loops make infinity, so such a tween never
    // reaches its end by itself.
    if (r.duration <= 0.0) return r.delay;
    if (r.loops < 0) return std::numeric_limits<double>::infinity();
    return r.delay + r.duration * r.loops;
}

int TweenRunner::LoopAt(const Record& r, double moving) {
    if (r.duration <= 0.0 || moving <= 0.0) return 0;
    // A time on a boundary belongs to the loop that begins there: with 3 loops of 2 seconds, 2.0
    // is loop 1. The very end, 6.0, would be loop 3 and is held at 2, the last one.
    const double loop = std::floor(moving / r.duration);
    if (r.loops >= 0 && loop >= r.loops) return r.loops - 1;
    // Endless loops could outgrow an int. The number stops at INT_MAX - 1, so adding 1 to it, as
    // Finish does, cannot overflow.
    return loop >= static_cast<double>(INT_MAX - 1) ? INT_MAX - 1 : static_cast<int>(loop);
}

inline float TweenRunner::Progress(Record& r, double u) {
    const float t = static_cast<float>(u);
    // A curve of the caller's wins over the ease and its parameters, and its result is used as it
    // comes, even outside 0..1.
    if (r.easeCustom) return r.extra->customEase(t);
    if (r.easeParams) return EaseValue(r.ease, t, r.easeA, r.easeP);
    // The common cases without the table.
    if (r.ease == Ease::OutQuad && t > 0.0f && t < 1.0f) return 1.0f - (1.0f - t) * (1.0f - t);
    return EaseValue(r.ease, t);
}

// Reads the value the tween starts from, as late as its first move past the delay, so a tween that
// follows another in a sequence starts where that one left the target. With no getter, or a target
// that is gone, `from` keeps what it held.
void TweenRunner::ReadStart(Record& r) {
    Component* target = r.target.Get();
    switch (r.kind) {
        case Kind::Float:
            if (r.extra->getFloat) r.from.x = r.extra->getFloat();
            break;
        case Kind::Int:
            if (r.extra->getInt) r.from.x = r.extra->getInt();
            break;
        case Kind::LocalMove:
        case Kind::LocalJump:
        case Kind::PunchPosition:
        case Kind::ShakePosition:
            if (target) r.from = FromVector3(static_cast<Transform*>(target)->LocalPosition());
            break;
        case Kind::Scale:
        case Kind::PunchScale:
        case Kind::ShakeScale:
            if (target) r.from = FromVector3(static_cast<Transform*>(target)->LocalScale());
            break;
        // The rotation punch and shake need the start as a quaternion too, since their angles are
        // turned on top of it.
        case Kind::LocalRotate:
        case Kind::PunchRotation:
        case Kind::ShakeRotation:
            if (target) SetRotationStart(r, static_cast<Transform*>(target)->LocalRotation());
            break;
        case Kind::Rotate:
            if (target) SetRotationStart(r, static_cast<Transform*>(target)->Rotation());
            break;
        case Kind::AnchorPos:
            if (target) {
                const Vector2 p = static_cast<RectTransform*>(target)->AnchoredPosition();
                r.from = glm::dvec3(p.x, p.y, 0.0);
            }
            break;
        case Kind::FadeGraphic:
            if (target) r.from.x = static_cast<Graphic*>(target)->GetColor().a;
            break;
        case Kind::FadeGroup:
            if (target) r.from.x = static_cast<CanvasGroup*>(target)->Alpha();
            break;
        case Kind::ColorGraphic:
            if (target) {
                const Color c = static_cast<Graphic*>(target)->GetColor();
                r.from = glm::dvec3(c.r, c.g, c.b);
                r.fromW = c.a;
            }
            break;
        // A counter was given its start when made, and the other three have no value at all.
        case Kind::Counter:
        case Kind::DelayedCall:
        case Kind::Sequence:
        case Kind::Callback:
            break;
    }
}

// Turns an eased progress into a value and writes it. The progress may lie outside 0..1 with an
// overshooting ease, and the value then goes past its ends.
void TweenRunner::ApplyProgress(Record& r, float progress, int loop, Component* target) {
    const double p = progress;
    // At exactly 0 and 1 the stored ends are used as they are, so a finished tween stands on its
    // end value with no rounding left over.
    glm::dvec3 v = progress == 1.0f   ? r.to
                   : progress == 0.0f ? r.from
                                      : r.from + (r.to - r.from) * p;
    // Each finished loop moves the range on by its whole length: from 0 to 10, halfway through
    // loop 2, gives 5 + 20 = 25. Rotations, punches and shakes are built from `from` and `to`
    // directly and do not use this shift.
    if (r.loopType == LoopType::Incremental && loop > 0) v += (r.to - r.from) * double(loop);
    // Cast only in the cases that move a transform: the target is another UI element elsewhere.
    auto transform = [target] { return static_cast<Transform*>(target); };
    // punches: the swing about the start at this progress
    auto swing = [&] {
        // `count` full sine swings, dying out evenly as progress nears 1. With one swing, progress
        // 0.25 gives 1 * 0.75 = 0.75 of the punch; at 0.75 the sine is -1, and an elasticity of
        // 0.5 makes it -0.5 * 0.25 = -0.125. An elasticity of 0 never swings behind the start.
        double s = std::sin(2.0 * kPi * r.count * p);
        if (s < 0.0) s *= r.amount;
        return s * (1.0 - p);
    };
    // shakes: the offset from the start at this progress
    auto shake = [&] {
        // The end is exactly the start value, whatever rounding would make of the last jolt.
        if (progress >= 1.0f) return glm::dvec3(0.0);
        // Progress is spread over `count` legs between random points, and `f` is the place on the
        // current leg. With 10 jolts, progress 0.25 gives 2.5: halfway from point 2 to point 3.
        const double at = p * r.count;
        const int k = static_cast<int>(std::floor(at));
        const double f = at - k;
        auto point = [&](int i) {
            // The first and last points are zero, so a shake leaves its start and returns to it
            // without a jump.
            if (i <= 0 || i >= r.count) return glm::dvec3(0.0);
            // With fading, point i shrinks by its share of the whole: of 10 jolts, point 2 keeps
            // 0.8 of the strength and point 3 keeps 0.7.
            const double fade = r.fadeOut ? 1.0 - static_cast<double>(i) / r.count : 1.0;
            return glm::dvec3(Jolt(r.seed, i, 0) * r.to.x, Jolt(r.seed, i, 1) * r.to.y,
                              Jolt(r.seed, i, 2) * r.to.z) *
                   fade;
        };
        return point(k) + (point(k + 1) - point(k)) * f;
    };
    switch (r.kind) {
        case Kind::Float:
            if (r.setFloat) r.setFloat(static_cast<float>(v.x));
            break;
        case Kind::Int:
            // Rounds to the nearest integer, half away from zero, so the last step lands on the
            // end value instead of being cut short of it.
            if (r.extra->setInt) r.extra->setInt(static_cast<int>(std::llround(v.x)));
            break;
        case Kind::Counter:
            static_cast<TextLabel*>(target)->SetText(
                duorun::Format(r.extra->format, static_cast<int>(std::llround(v.x))));
            break;
        case Kind::LocalMove:
            transform()->SetLocalPosition(ToVector3(v, r.snapping));
            break;
        case Kind::LocalJump: {
            // Each hop is a parabola, 4 * phase * (1 - phase), which is 0 at both ends and 1 in
            // the middle. With two jumps, progress 0.25 is phase 0.5 and adds the full jump power;
            // at progress 1 the phase is 0 and the target stands on its end.
            const double hops = p * r.count;
            const double phase = hops - std::floor(hops);
            v.y += static_cast<double>(r.amount) * 4.0 * phase * (1.0 - phase);
            transform()->SetLocalPosition(ToVector3(v, r.snapping));
            break;
        }
        case Kind::Scale:
            transform()->SetLocalScale(ToVector3(v, false));
            break;
        case Kind::LocalRotate:
        case Kind::Rotate: {
            // The end rotation is used as stored at progress 1, rather than what Slerp computes
            // for it.
            const Quaternion q = progress == 1.0f
                                     ? ToQuaternion(r.to, r.toW)
                                     : math::Slerp(ToQuaternion(r.from, r.fromW),
                                                   ToQuaternion(r.to, r.toW), progress);
            if (r.kind == Kind::LocalRotate)
                transform()->SetLocalRotation(q);
            else
                transform()->SetRotation(q);
            break;
        }
        case Kind::PunchPosition:
            transform()->SetLocalPosition(ToVector3(r.from + r.to * swing(), false));
            break;
        case Kind::PunchScale:
            transform()->SetLocalScale(ToVector3(r.from + r.to * swing(), false));
            break;
        case Kind::PunchRotation: {
            // The swing is an angle offset. Multiplied on the right of the start rotation, it
            // turns the target about its own axes as they stood at the start.
            const glm::dvec3 angles = r.to * swing();
            transform()->SetLocalRotation(ToQuaternion(r.from, r.fromW) *
                                          math::Euler(ToVector3(angles, false)));
            break;
        }
        case Kind::ShakePosition:
            transform()->SetLocalPosition(ToVector3(r.from + shake(), false));
            break;
        case Kind::ShakeScale:
            transform()->SetLocalScale(ToVector3(r.from + shake(), false));
            break;
        case Kind::ShakeRotation:
            transform()->SetLocalRotation(ToQuaternion(r.from, r.fromW) *
                                          math::Euler(ToVector3(shake(), false)));
            break;
        case Kind::AnchorPos: {
            const Vector3 a = ToVector3(v, r.snapping);
            static_cast<RectTransform*>(target)->SetAnchoredPosition({a.x, a.y});
            break;
        }
        case Kind::FadeGraphic: {
            auto* graphic = static_cast<Graphic*>(target);
            // The colour is read again at each step and only its alpha replaced, so whatever else
            // changes the other parts meanwhile is kept.
            Color c = graphic->GetColor();
            c.a = static_cast<float>(v.x);
            graphic->SetColor(c);
            break;
        }
        case Kind::FadeGroup:
            static_cast<CanvasGroup*>(target)->SetAlpha(static_cast<float>(v.x));
            break;
        case Kind::ColorGraphic: {
            // Alpha is not part of `v`, so it needs its own interpolation, again with the exact
            // end at progress 1.
            const double w = progress == 1.0f ? r.toW : r.fromW + (r.toW - r.fromW) * p;
            static_cast<Graphic*>(target)->SetColor(
                Color(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z),
                      static_cast<float>(w)));
            break;
        }
        case Kind::DelayedCall:
        case Kind::Sequence:
        case Kind::Callback:
            break;
    }
}

bool TweenRunner::Run(std::uint32_t index, TweenCallback<void()> Extra::*slot, const Guard& guard) {
    Record& r = At(index);
    // The callback is moved out of the record while it runs. It may then kill its tween or set a
    // new callback without destroying the callable that is executing.
    if (r.extra->*slot) {
        const std::uint32_t generation = r.generation;
        TweenCallback<void()> call = std::move(r.extra->*slot);
        call();
        Record& again = At(index);
        // Put back for later loops and restarts only if the record is still in the same use and
        // the callback has not set another one in its place.
        if (again.generation == generation && again.state != State::Dead && !(again.extra->*slot))
            again.extra->*slot = std::move(call);
    }
    // False tells the caller that its tween was ended or changed underneath, and that it must
    // return without touching it further.
    return Holds(guard);
}

void TweenRunner::ApplyAt(std::uint32_t index, int loop, double position, bool fire,
                          const Guard& guard) {
    Record& r = At(index);
    // With Yoyo the odd loops run from end to start.
    const bool mirrored = r.loopType == LoopType::Yoyo && (loop & 1) != 0;
    if (r.kind == Kind::Sequence) {
        // Linear time is walked exactly, so items meet on the frame that reaches them.
        double to;
        if (r.ease == Ease::Linear && !r.easeCustom && !r.easeParams) {
            // In a mirrored loop the cursor runs down from the end: 0.5 into a 2-second loop is
            // 1.5 on the sequence's timeline.
            to = mirrored ? r.duration - position : position;
        } else {
            double u = r.duration > 0.0 ? position / r.duration : 1.0;
            if (mirrored) u = 1.0 - u;
            to = r.duration * static_cast<double>(Progress(r, u));
        }
        Walk(index, to, fire, guard);
        return;
    }
    if (r.kind == Kind::DelayedCall || r.kind == Kind::Callback) return;
    // A target that is gone takes no values; a tween on its own dies at its next step.
    Component* target = r.target.Get();
    if (r.target.WasSet() && !target) return;
    // A tween with no duration counts as at its end, which also avoids a division by zero.
    double u = r.duration > 0.0 ? position / r.duration : 1.0;
    if (mirrored) u = 1.0 - u;
    ApplyProgress(r, Progress(r, u), loop, target);
}

// Moves a sequence's cursor to `to` and brings each item passed or touched on the way to its own
// time there. With `fire` false values are written but no callbacks run. Items are met in the
// order of their chain, which is the order they were added (prepended ones first), not that of
// their start times.
void TweenRunner::Walk(std::uint32_t index, double to, bool fire, const Guard& guard) {
    const double prev = At(index).cursor;
    // Standing still touches nothing, so a callback at the cursor's place does not run again.
    if (to == prev) return;
    At(index).cursor = to;
    if (to > prev) {
        for (std::uint32_t c = At(index).firstChild; c != 0;) {
            Record& item = At(c);
            const std::uint32_t next = item.nextSibling;
            const double end = item.seqStart + item.seqSpan;
            // The end is compared strictly, so an item already brought to its end is not placed
            // again on later frames. An item without length, such as a callback, is met once, on
            // the move that goes from before it to it or beyond.
            if (item.seqStart <= to && prev < end) {
                if (item.kind == Kind::Callback) {
                    if (fire && !Run(c, &Extra::onComplete, guard)) return;
                } else {
                    // Capped at the span, so a long frame still lands the item on its end: for an
                    // item from 1 to 3, a move from 2.5 to 4 gives min(3, 2) = 2.
                    const double local = std::min(to - item.seqStart, item.seqSpan);
                    if (!PlaceWithinLoop(item, local, fire, item.target.Get()))
                        Place(c, local, fire, guard);
                    if (!Holds(guard)) return;
                }
            }
            c = next;
        }
        return;
    }
    // Backwards: the items in reverse, so that where they overlap the earlier one writes last.
    for (std::uint32_t c = At(index).lastChild; c != 0;) {
        Record& item = At(c);
        const std::uint32_t next = item.prevSibling;
        const double end = item.seqStart + item.seqSpan;
        // An item with length counts when the move overlaps it. One without is met when the cursor
        // comes from beyond it and reaches it, the mirror of the forward test.
        const bool passed = item.seqSpan > 0.0 ? (item.seqStart < prev && to < end)
                                               : (to <= item.seqStart && item.seqStart < prev);
        if (passed) {
            if (item.kind == Kind::Callback) {
                if (fire && !Run(c, &Extra::onComplete, guard)) return;
            } else {
                // An item whose start was passed is put at time 0, so it shows the start of its
                // own timeline.
                Place(c, std::max(to - item.seqStart, 0.0), fire, guard);
                if (!Holds(guard)) return;
            }
        }
        c = next;
    }
}

// The general step: puts a tween at an absolute time, delay included, from wherever it stood, and
// goes through the loops crossed on the way. Time is stored before any callback runs. After each
// call that can run foreign code the guard is asked, and the rest is dropped if the tween was
// killed or restarted.
void TweenRunner::Place(std::uint32_t index, double time, bool fire, const Guard& guard) {
    Record& r = At(index);
    const double total = Total(r);
    time = std::clamp(time, 0.0, total);
    const double old = r.time;
    r.time = time;
    if (time < r.delay) {
        // Moved back into the delay: the start shows again.
        if (old >= r.delay && r.started) ApplyAt(index, 0, 0.0, false, guard);
        r.completed = false;
        return;
    }
    // Read once, on first leaving the delay. Restarting keeps the mark, so the tween plays again
    // from the same start and not from where the target stands then.
    if (!r.started) {
        ReadStart(r);
        r.started = true;
    }
    // A silent placing leaves startRan unset, so OnStart still runs at the first step that fires.
    if (fire && !r.startRan) {
        r.startRan = true;
        if (!Run(index, &Extra::onStart, guard)) return;
    }
    const bool atEnd = time >= total;
    if (r.duration > 0.0) {
        const double moving = time - r.delay;
        const int loop = LoopAt(r, moving);
        // At the very end the position is the full duration and not 0 of a further loop. With 3
        // loops of 2 seconds, time 3 is loop 1 at 1, and time 6 is loop 2 at 2.
        const double position = atEnd ? r.duration : moving - loop * r.duration;
        const int oldLoop =
            old >= total ? LoopAt(r, total - r.delay) : LoopAt(r, std::max(old - r.delay, 0.0));
        const bool sequence = r.kind == Kind::Sequence;
        const bool restarts = r.loopType != LoopType::Yoyo;
        // Each loop end crossed gets its own OnStepComplete: going from 1 to 5 with loops of 2
        // seconds leaves loops 0 and 1 and fires twice. A sequence must also play out the rest of
        // each such loop, or the items there would be skipped.
        for (int l = oldLoop; l < loop; ++l) {
            if (sequence) {
                ApplyAt(index, l, r.duration, fire, guard);
                if (!Holds(guard)) return;
                // The items are wound back silently for the next pass. A Yoyo needs none of this,
                // as its next loop runs back from where this one ended.
                if (restarts) {
                    Walk(index, 0.0, false, guard);
                    if (!Holds(guard)) return;
                    // One step before the timeline's start. With the cursor at 0, a callback
                    // placed at 0 would fail the test prev < end and be missed in the next loop.
                    r.cursor = -1.0;
                }
            }
            if (fire && !Run(index, &Extra::onStepComplete, guard)) return;
        }
        // The same backwards: the later loop is brought to its start, then the items are set
        // silently to the end, where the loop before it is entered.
        for (int l = oldLoop; l > loop && sequence; --l) {
            ApplyAt(index, l, 0.0, false, guard);
            if (!Holds(guard)) return;
            if (restarts) {
                Walk(index, r.duration, false, guard);
                if (!Holds(guard)) return;
            }
        }
        ApplyAt(index, loop, position, fire, guard);
    } else {
        // Without a duration the end value is written at once.
        ApplyAt(index, 0, 0.0, fire, guard);
    }
    if (!Holds(guard)) return;
    if (fire && r.updates) {
        r.extra->onUpdate();
        if (!Holds(guard)) return;
    }
    // Moving off the end lets the tween complete again later.
    if (!atEnd) {
        r.completed = false;
    } else if (fire && !r.completed) {
        // Set before the callbacks run, so one that asks sees the tween as complete, and a call to
        // Complete from inside does nothing. The last loop's OnStepComplete comes before
        // OnComplete.
        r.completed = true;
        if (!Run(index, &Extra::onStepComplete, guard)) return;
        Run(index, &Extra::onComplete, guard);
    }
}

// The common case, a float tween on its own moving forwards in its only loop, short of its
// end, and unbound or bound to an object still there: no walk, no guards. False when the
// general step must run.
inline bool TweenRunner::StepPlainFloat(Record& r, double delta) {
    if (r.kind != Kind::Float || !r.startRan || r.backwards || r.loops != 1 || r.easeCustom ||
        r.easeParams || r.time < r.delay || (r.bind && !r.bound))
        return false;
    const double time = r.time + delta * r.timeScale;
    // Reaching the end is left to the general step, which writes the exact end value and fires the
    // completion callbacks.
    if (time >= r.delay + r.duration) return false;
    r.time = time;
    const std::uint32_t generation = r.generation;
    if (r.setFloat) {
        // The duration is above 0 here: the time is at least the delay and still below delay plus
        // duration.
        const float t = static_cast<float>((time - r.delay) / r.duration);
        const float progress = r.ease == Ease::OutQuad && t > 0.0f && t < 1.0f
                                   ? 1.0f - (1.0f - t) * (1.0f - t)
                                   : EaseValue(r.ease, t);
        r.setFloat(static_cast<float>(r.from.x + (r.to.x - r.from.x) * progress));
    }
    // The setter may have killed the tween (its record stays in place while busy).
    if (r.updates && r.generation == generation && r.state == State::Playing) r.extra->onUpdate();
    return true;
}

// A tween (not a sequence) already moving, placed at `time` in the same loop, short of its end:
// the value and OnUpdate, without the general walk. False when Place must run.
inline bool TweenRunner::PlaceWithinLoop(Record& r, double time, bool fire, Component* target) {
    // Whatever could fire OnStart or completion, or touch the delay, goes the general way. What
    // remains needs one value and perhaps OnUpdate.
    if (r.kind == Kind::Sequence || !r.started || (fire && !r.startRan) || r.completed ||
        r.time < r.delay || time < r.delay || !(r.duration > 0.0))
        return false;
    const double moving = time - r.delay;
    int loop = 0;
    double position = moving;
    if (r.loops == 1) {
        if (moving >= r.duration) return false;
    } else {
        if (r.loops > 0 && moving >= r.duration * r.loops) return false;
        loop = LoopAt(r, moving);
        // Crossing into another loop has to fire OnStepComplete, so Place handles it.
        if (loop != LoopAt(r, r.time - r.delay)) return false;
        position = moving - loop * r.duration;
    }
    r.time = time;
    double u = position / r.duration;
    if (r.loopType == LoopType::Yoyo && (loop & 1) != 0) u = 1.0 - u;
    const std::uint32_t generation = r.generation;
    // The default ease without a call.
    const float t = static_cast<float>(u);
    // At `t` 1, which a mirrored loop reaches at its first moment, the formula gives exactly 1, so
    // only 0 and below need the full function.
    const float progress = r.ease == Ease::OutQuad && !r.easeCustom && !r.easeParams && t > 0.0f
                               ? 1.0f - (1.0f - t) * (1.0f - t)
                               : Progress(r, u);
    // Inside a sequence a tween whose target is gone keeps its time running but writes nothing. A
    // tween on its own is killed in Step before it gets here.
    if (!r.target.WasSet() || target) ApplyProgress(r, progress, loop, target);
    // The setter may have killed the tween (its record stays in place while busy).
    if (fire && r.updates && r.generation == generation && r.state != State::Dead)
        r.extra->onUpdate();
    return true;
}

// A sequence of one loop on a linear timeline, already playing, moved forwards short of its
// end: its items walked to the new time, without the general placing. False when Place must
// run.
inline bool TweenRunner::WalkWithinSequence(std::uint32_t index, Record& r, double time,
                                            const Guard& guard) {
    // A sequence that loops, is eased or reaches its end needs Place for loop crossings, curves
    // and completion; the rest only has to move its cursor.
    if (r.kind != Kind::Sequence || r.loops != 1 || !r.started || !r.startRan ||
        r.ease != Ease::Linear || r.easeCustom || r.easeParams || r.time < r.delay ||
        time < r.delay || !(r.duration > 0.0) || time >= r.delay + r.duration)
        return false;
    r.time = time;
    Walk(index, time - r.delay, true, guard);
    // Still true when the guard is broken: the step was taken, and running Place after it would
    // move the sequence a second time.
    if (!Holds(guard)) return true;
    if (r.updates) {
        r.extra->onUpdate();
        if (!Holds(guard)) return true;
    }
    r.completed = false;
    return true;
}

void TweenRunner::Step(std::uint32_t index, double delta) {
    Record& r = At(index);
    Component* target = r.target.Get();
    // A bound object or target that has gone ends the tween without completing it; OnKill still
    // runs.
    if ((r.bind && !r.bound) || (r.target.WasSet() && !target)) {
        KillIndex(index, false);
        return;
    }
    // StepPlainFloat multiplies by the time scale itself, so Advance passes the delta unscaled to
    // both.
    delta *= r.timeScale;
    if (!r.backwards && PlaceWithinLoop(r, r.time + delta, true, target)) return;
    const Guard guard = GuardOf(index);
    if (!r.backwards && WalkWithinSequence(index, r, r.time + delta, guard)) return;
    Place(index, r.backwards ? r.time - delta : r.time + delta, true, guard);
    // A callback may have killed, restarted or paused the tween, and its choice stands.
    if (!Holds(guard) || r.state != State::Playing) return;
    if (!r.backwards && r.completed) {
        // No longer Playing, so Advance takes it off the list. Without auto-kill the record stays,
        // and its handle can still restart or flip it.
        r.state = State::Completed;
        if (r.autoKill) KillIndex(index, false);
    } else if (r.backwards && r.time <= 0.0) {
        r.state = State::Paused;
    }
}

void TweenRunner::Update(float scaledDelta, float unscaledDelta) {
    Advance(false, scaledDelta, unscaledDelta);
}

void TweenRunner::UpdatePhysicsStep(float fixedDelta) {
    // Both deltas are the fixed step, so ignoring the time scale makes no difference on the
    // physics clock.
    Advance(true, fixedDelta, fixedDelta);
}

void TweenRunner::Advance(bool physicsStep, float scaledDelta, float unscaledDelta) {
    // A delta that is negative or not finite counts as 0. A step of 0 still runs, so a tween
    // without length or delay completes even while scaled time stands still.
    const double scaled = (scaledDelta > 0.0f && std::isfinite(scaledDelta)) ? scaledDelta : 0.0;
    const double unscaled =
        (unscaledDelta > 0.0f && std::isfinite(unscaledDelta)) ? unscaledDelta : 0.0;
    // Holds recycling back during the walk: a slot freed and reused midway could be stepped as a
    // different tween.
    ++busy_;
    // Tweens listed during the walk are appended behind `count` and wait for the next update.
    const std::size_t count = active_.size();
    std::size_t kept = 0;
    // Compacts active_ in place. `kept` never passes the place being read, so no index is
    // overwritten before its turn. Paused, completed, adopted and dead records fall out here, and
    // Play, Restart, Flip or Goto lists them again.
    auto keepOrDrop = [&](std::uint32_t index) {
        Record& r = At(index);
        if (r.state == State::Playing && r.parent == 0) {
            active_[kept++] = index;
            return;
        }
        r.listed = false;
        // A dead record that was listed is released here and not in KillTree, so its slot is
        // queued once.
        if (r.state == State::Dead) Release(index);
    };
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t index = active_[i];
        Record& r = At(index);
        if (r.state == State::Playing && r.parent == 0 && r.physicsClock == physicsStep) {
            const double delta = r.ignoreTimeScale ? unscaled : scaled;
            if (!StepPlainFloat(r, delta)) Step(index, delta);
        }
        keepOrDrop(index);
    }
    // Tweens listed during the walk are not stepped but sorted the same way, since a callback may
    // already have killed or adopted them.
    for (std::size_t i = count; i < active_.size(); ++i) keepOrDrop(active_[i]);
    active_.resize(kept);
    --busy_;
    FlushReleases();
}

// ---- sequences ----------------------------------------------------------------------------

bool TweenRunner::CanAdopt(const Record& sequence, std::uint32_t sequenceIndex,
                           const Tween& child) {
    // Items can be added only before the sequence has moved, because its length and the places of
    // its items are taken as fixed once it plays.
    if (sequence.kind != Kind::Sequence || sequence.started || sequence.time > 0.0) return false;
    const Record* c = FindTop(child);
    // The child must be alive and on its own, so a tween has one parent at most. The callers find
    // the sequence with FindTop too, so one that already sits inside the child is refused and no
    // ring can form.
    return c && child.index_ != sequenceIndex;
}

void TweenRunner::Adopt(std::uint32_t sequenceIndex, std::uint32_t childIndex, double at,
                        bool first) {
    Record& s = At(sequenceIndex);
    Record& c = At(childIndex);
    c.parent = sequenceIndex;
    // Only tweens on their own are counted. The child may still stand in active_; the next Advance
    // drops it because it has a parent.
    --alive_;
    // Endless loops would give the item an infinite span and nothing after it would have a place,
    // so it plays once.
    if (c.loops < 0) c.loops = 1;
    c.time = 0.0;
    c.startRan = false;
    c.completed = false;
    c.backwards = false;
    c.state = State::Playing;
    c.seqStart = at;
    // The span takes in delay and loops: a delay of 0.5 and two loops of 1 second take 2.5.
    c.seqSpan = Total(c);
    if (first) {
        c.nextSibling = s.firstChild;
        c.prevSibling = 0;
        if (s.firstChild) At(s.firstChild).prevSibling = childIndex;
        s.firstChild = childIndex;
        if (!s.lastChild) s.lastChild = childIndex;
    } else {
        c.prevSibling = s.lastChild;
        c.nextSibling = 0;
        if (s.lastChild) At(s.lastChild).nextSibling = childIndex;
        s.lastChild = childIndex;
        if (!s.firstChild) s.firstChild = childIndex;
    }
    // An item placed within the present length does not change it; only one reaching further does.
    s.duration = std::max(s.duration, at + c.seqSpan);
    // Kept for Join, which starts its tween together with the item added last.
    s.lastItemStart = at;
}

// Makes room at the front: the items, the length and the start that Join uses all move together,
// so the gaps between items stay as they were.
void TweenRunner::Shift(Record& sequence, double by) {
    for (std::uint32_t c = sequence.firstChild; c != 0; c = At(c).nextSibling) At(c).seqStart += by;
    sequence.duration += by;
    sequence.lastItemStart += by;
}

namespace {
// Null when no world is current or it has no runner, and the handle methods then do nothing or
// give their empty answer.
TweenRunner* CurrentRunner() {
    World* world = World::Current();
    return world ? world->TryGet<TweenRunner>() : nullptr;
}
}  // namespace

// Starts at the sequence's present end, intervals included: after a 1-second tween and an interval
// of 0.5 the new one starts at 1.5. A tween that cannot be adopted stays on its own and plays by
// itself.
Sequence& Sequence::Append(Tween tween) {
    TweenRunner* runner = CurrentRunner();
    auto* s = runner ? runner->FindTop(*this) : nullptr;
    if (s && runner->CanAdopt(*s, Index(), tween))
        runner->Adopt(Index(), tween.Index(), s->duration, false);
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    TweenRunner* runner = CurrentRunner();
    auto* s = runner ? runner->FindTop(*this) : nullptr;
    if (s && runner->CanAdopt(*s, Index(), tween))
        runner->Adopt(Index(), tween.Index(), s->lastItemStart, false);
    return *this;
}

// The time counts from the start of the sequence and may lie beyond its end, which then moves out.
// A negative or non-finite time counts as 0.
Sequence& Sequence::Insert(float seconds, Tween tween) {
    TweenRunner* runner = CurrentRunner();
    auto* s = runner ? runner->FindTop(*this) : nullptr;
    if (s && runner->CanAdopt(*s, Index(), tween))
        runner->Adopt(Index(), tween.Index(), SafeDuration(seconds), false);
    return *this;
}

Sequence& Sequence::Prepend(Tween tween) {
    TweenRunner* runner = CurrentRunner();
    auto* s = runner ? runner->FindTop(*this) : nullptr;
    if (s && runner->CanAdopt(*s, Index(), tween)) {
        TweenRunner::Record& c = runner->At(tween.Index());
        // Adopt would do the same, but the shift needs the span first, and an endless tween would
        // push the items to infinity.
        if (c.loops < 0) c.loops = 1;
        // Shifted before the new item joins the chain, or it would be moved along with the others.
        // Adopt then sets its start as the last one, so a Join after a Prepend starts at 0.
        runner->Shift(*s, TweenRunner::Total(c));
        runner->Adopt(Index(), tween.Index(), 0.0, true);
    }
    return *this;
}

// A pause is no item, only added length, so a Join after it still goes with the item before the
// pause.
Sequence& Sequence::AppendInterval(float seconds) {
    TweenRunner* runner = CurrentRunner();
    auto* s = runner ? runner->FindTop(*this) : nullptr;
    if (s && s->kind == TweenRunner::Kind::Sequence && !s->started)
        s->duration += SafeDuration(seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    TweenRunner* runner = CurrentRunner();
    auto* s = runner ? runner->FindTop(*this) : nullptr;
    if (s && s->kind == TweenRunner::Kind::Sequence && !s->started)
        runner->Shift(*s, SafeDuration(seconds));
    return *this;
}

Sequence& Sequence::AppendCallback(TweenCallback<void()> callback) {
    TweenRunner* runner = CurrentRunner();
    auto* s = runner ? runner->FindTop(*this) : nullptr;
    if (s) runner->AddCallback(Index(), s->duration, std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float seconds, TweenCallback<void()> callback) {
    TweenRunner* runner = CurrentRunner();
    if (runner && runner->FindTop(*this))
        runner->AddCallback(Index(), SafeDuration(seconds), std::move(callback));
    return *this;
}

// A callback is an item of no length whose call sits in onComplete, where Walk runs it. If the
// sequence has already moved, no record is made and the callback is dropped.
void TweenRunner::AddCallback(std::uint32_t sequenceIndex, double at,
                              TweenCallback<void()> callback) {
    const Record& s = At(sequenceIndex);
    if (s.kind != Kind::Sequence || s.started || s.time > 0.0) return;
    auto [index, r] = Make(Kind::Callback, 0.0f);
    r->extra->onComplete = std::move(callback);
    Adopt(sequenceIndex, index, at, false);
}

// ---- control ------------------------------------------------------------------------------

void TweenRunner::Finish(std::uint32_t index) {
    ++busy_;
    Record& r = At(index);
    // An endless tween finishes at the end of its current loop: 5 seconds into loops of 2 is loop
    // 2, so it gets 3 loops and ends at 6.
    if (r.loops < 0) r.loops = LoopAt(r, std::max(r.time - r.delay, 0.0)) + 1;
    const Guard guard = GuardOf(index);
    Place(index, Total(r), true, guard);
    // OnComplete may have restarted or killed the tween, and then it must not be marked as
    // finished.
    if (Holds(guard) && r.completed) {
        r.state = State::Completed;
        if (r.autoKill) KillIndex(index, false);
    }
    --busy_;
    FlushReleases();
}

void TweenRunner::KillTree(std::uint32_t index) {
    Record& r = At(index);
    r.state = State::Dead;
    // Handles go stale at once, before the slot is recycled. The count uses the lower 24 bits
    // below the world's tag and skips 0 when it wraps: 0x03FFFFFF becomes 0x03000001.
    const std::uint32_t uses = (r.generation + 1) & 0x00FFFFFFu;
    r.generation = (r.generation & 0xFF000000u) | (uses == 0 ? 1u : uses);
    for (std::uint32_t c = r.firstChild; c != 0; c = At(c).nextSibling) KillTree(c);
    // A listed record is left for Advance to release, since active_ still names its slot. Callers
    // keep busy_ raised, so the sibling chain walked above stays whole.
    if (!r.listed) pendingRelease_.push_back(index);
}

void TweenRunner::KillIndex(std::uint32_t index, bool complete) {
    Record* r = &At(index);
    if (r->state == State::Free || r->state == State::Dead) return;
    if (complete && !r->completed) {
        const std::uint32_t generation = r->generation;
        Finish(index);
        r = &At(index);
        // Finishing may already have killed it through auto-kill, or a callback did; its OnKill
        // has then run and must not run twice.
        if (r->generation != generation || r->state == State::Dead || r->state == State::Free)
            return;
        // Still alive: auto-kill is off, or its completion restarted it; it goes anyway.
    }
    ++busy_;
    if (r->parent == 0) --alive_;
    // Taken out before the tween dies and called afterwards, so inside OnKill the handle is no
    // longer active. Only the killed tween's own OnKill runs; those of a sequence's items are
    // dropped with their records.
    TweenCallback<void()> onKill = std::move(r->extra->onKill);
    KillTree(index);
    if (onKill) onKill();
    --busy_;
    FlushReleases();
}

// Sequences can be nested, so the parents are followed up to the tween that stands on its own.
std::uint32_t TweenRunner::RootOf(std::uint32_t index) const {
    while (At(index).parent != 0) index = At(index).parent;
    return index;
}

// Finds matching records by a walk of the whole table and acts on the tween at the top of each, so
// a match inside a sequence kills or completes the whole sequence. Returns how often it acted.
// Raised busy_ keeps slots killed on the way from being reused before the walk ends.
template <class Match, class Act>
int TweenRunner::ForMatching(Match&& match, Act&& act) {
    int count = 0;
    ++busy_;
    for (std::uint32_t i = 1; i < slotCount_; ++i) {
        const Record& r = At(i);
        if (r.state == State::Free || r.state == State::Dead || !match(r)) continue;
        const std::uint32_t root = RootOf(i);
        const State s = At(root).state;
        // An earlier match, or a callback it ran, may have ended this sequence already.
        if (s == State::Free || s == State::Dead) continue;
        act(root);
        ++count;
    }
    --busy_;
    FlushReleases();
    return count;
}

int TweenRunner::KillAll(bool complete) {
    return ForMatching([](const Record& r) { return r.parent == 0; },
                       [&](std::uint32_t root) { KillIndex(root, complete); });
}

namespace {
// Whether a record's target or bound object is `object`, or a component of it.
template <class R>
bool Targets(const R& r, const Object& object) {
    // Handles are compared first, which matches the very object given. Only when that is a game
    // object does a target on one of its components count as well.
    const ObjectHandle handle = object.Handle();
    if (r.bound.Handle() == handle || r.target.Handle() == handle) return true;
    const auto* asObject = dynamic_cast<const GameObject*>(&object);
    const Component* target = r.target.Get();
    return asObject && target && &target->GetGameObject() == asObject;
}
}  // namespace

int TweenRunner::KillTweensOf(const Object& object, bool complete) {
    return ForMatching([&](const Record& r) { return Targets(r, object); },
                       [&](std::uint32_t root) { KillIndex(root, complete); });
}

int TweenRunner::KillTweensOfTree(const GameObject& root, bool complete) {
    const Transform& top = root.GetTransform();
    const auto inTree = [&top](const Object* object) {
        const GameObject* owner = dynamic_cast<const GameObject*>(object);
        if (!owner)
            if (const auto* component = dynamic_cast<const Component*>(object))
                owner = &component->GetGameObject();
        return owner && owner->GetTransform().IsChildOf(top);
    };
    // The records filed under the tree's objects, in the order of their slots, as a walk of
    // every record would meet them: the cost follows the tree and its tweens, not all tweens.
    treeScratch_.clear();
    // The scratch lists keep their room between calls, so returning pieces to a pool does not
    // allocate once they have grown enough.
    const_cast<GameObject&>(root).CollectTree(treeScratch_);
    foundScratch_.clear();
    for (const GameObject* object : treeScratch_) {
        const std::uint32_t slot = object->Handle().index;
        if (slot >= firstFiled_.size()) continue;
        for (std::uint32_t entry = firstFiled_[slot]; entry != 0;
             entry = At(entry / 2).filedNext[entry % 2])
            foundScratch_.push_back(entry / 2);
    }
    treeKillLookups_ += foundScratch_.size();
    // A record filed under both its target and its bound object is found twice; sorting brings the
    // two together for unique to drop one, and gives the order of the table.
    std::sort(foundScratch_.begin(), foundScratch_.end());
    foundScratch_.erase(std::unique(foundScratch_.begin(), foundScratch_.end()),
                        foundScratch_.end());
    int count = 0;
    ++busy_;
    for (const std::uint32_t i : foundScratch_) {
        const Record& r = At(i);
        // Killing an earlier one may have ended this one too, through its sequence or a callback.
        if (r.state == State::Free || r.state == State::Dead) continue;
        // The filing knows only slot numbers, so the objects themselves are checked before
        // anything is killed.
        if (!inTree(r.target.Get()) && !inTree(r.bound.Get())) continue;
        const std::uint32_t top = RootOf(i);
        const State s = At(top).state;
        if (s == State::Free || s == State::Dead) continue;
        KillIndex(top, complete);
        ++count;
    }
    --busy_;
    FlushReleases();
    return count;
}

int TweenRunner::CompleteTweensOf(const Object& object) {
    return ForMatching([&](const Record& r) { return Targets(r, object); },
                       [&](std::uint32_t root) {
                           // One that is complete but kept alive is left as it is, so its
                           // callbacks do not fire a second time.
                           if (!At(root).completed) Finish(root);
                       });
}

// Id 0 means no id, so asking for it matches nothing rather than every tween left without one.
int TweenRunner::KillById(std::int64_t id, bool complete) {
    return ForMatching([&](const Record& r) { return id != 0 && r.id == id; },
                       [&](std::uint32_t root) { KillIndex(root, complete); });
}

int TweenRunner::CompleteById(std::int64_t id) {
    return ForMatching([&](const Record& r) { return id != 0 && r.id == id; },
                       [&](std::uint32_t root) {
                           if (!At(root).completed) Finish(root);
                       });
}

// Lets OnStart run again, for a sequence's items as well. The start values read earlier are kept,
// as `started` is not touched.
void TweenRunner::ResetStarts(std::uint32_t index) {
    Record& r = At(index);
    r.startRan = false;
    for (std::uint32_t c = r.firstChild; c != 0; c = At(c).nextSibling) ResetStarts(c);
}

// Plays from the beginning, delay included, whether the tween was playing, paused or completed. A
// single tween shows its start only when the next step past its delay writes it.
void TweenRunner::Restart(std::uint32_t index) {
    Record& r = At(index);
    ++r.epoch;
    ++busy_;
    if (r.kind == Kind::Sequence && r.started) {
        // The items go back to their starts silently, and the cursor is set before 0 so that
        // callbacks at 0 run again.
        Walk(index, 0.0, false, GuardOf(index));
        r.cursor = -1.0;
    }
    r.time = 0.0;
    r.completed = false;
    r.backwards = false;
    ResetStarts(index);
    r.state = State::Playing;
    List(index);
    --busy_;
    FlushReleases();
}

void TweenRunner::Rewind(std::uint32_t index) {
    Record& r = At(index);
    ++r.epoch;
    ++busy_;
    if (r.started) {
        if (r.kind == Kind::Sequence) {
            Walk(index, 0.0, false, GuardOf(index));
            r.cursor = -1.0;
        } else if (r.time >= r.delay) {
            ApplyAt(index, 0, 0.0, false, GuardOf(index));
        }
    }
    r.time = 0.0;
    r.completed = false;
    r.backwards = false;
    ResetStarts(index);
    // Writing the start may have run a setter that killed the tween, and a dead record must stay
    // dead to be released.
    if (r.state != State::Dead) r.state = State::Paused;
    --busy_;
    FlushReleases();
}

void TweenRunner::Goto(std::uint32_t index, double seconds, bool andPlay) {
    Record& r = At(index);
    ++r.epoch;
    ++busy_;
    const Guard guard = GuardOf(index);
    // The seconds count from the end of the delay. No callbacks fire on the way, and Place stops
    // at the end if the time lies beyond it.
    Place(index, r.delay + std::max(seconds, 0.0), false, guard);
    if (Holds(guard)) {
        if (r.time < Total(r)) r.completed = false;
        r.state = andPlay ? State::Playing : State::Paused;
        // A paused or completed tween has left active_ and must be listed to move again.
        if (andPlay) List(index);
    }
    --busy_;
    FlushReleases();
}

// ---- the handle ---------------------------------------------------------------------------

Tween& Tween::SetEase(Ease ease) {
    if (TweenRunner* runner = CurrentRunner()) {
        if (auto* r = runner->Find(*this)) {
            // A value outside the table falls back to the default. Any parameters or curve set
            // earlier are cleared, as they would win over this ease.
            r->ease = ease < Ease::Count ? ease : kDefaultEase;
            r->easeParams = false;
            r->easeCustom = false;
            r->extra->customEase = nullptr;
        }
    }
    return *this;
}

Tween& Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) {
    // The plain form runs first, to check the ease and drop a custom curve; the parameters are
    // then added to it.
    SetEase(ease);
    if (TweenRunner* runner = CurrentRunner()) {
        if (auto* r = runner->Find(*this)) {
            r->easeParams = true;
            r->easeA = overshootOrAmplitude;
            r->easeP = period;
        }
    }
    return *this;
}

Tween& Tween::SetEase(TweenCallback<float(float)> curve) {
    if (TweenRunner* runner = CurrentRunner()) {
        if (auto* r = runner->Find(*this)) {
            r->easeParams = false;
            // An empty curve leaves the flag off, and the ease set before, without parameters,
            // applies again.
            r->easeCustom = static_cast<bool>(curve);
            r->extra->customEase = std::move(curve);
        }
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (TweenRunner* runner = CurrentRunner()) {
        if (auto* r = runner->FindTop(*this)) {
            const double delay = SafeDuration(seconds);
            // A tween already moving keeps its place.
            if (r->time > r->delay) r->time += delay - r->delay;
            // A tween 0.5 seconds past a delay of 1 stands at 1.5; with a new delay of 3 it is put
            // at 3.5, still 0.5 into its motion.
            r->delay = delay;
        }
    }
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (TweenRunner* runner = CurrentRunner()) {
        if (auto* r = runner->FindTop(*this)) {
            // Negative counts mean endless, and 0 counts as a single pass.
            r->loops = loops < 0 ? kEndlessLoops : std::max(loops, 1);
            r->loopType = type;
        }
    }
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    if (TweenRunner* runner = CurrentRunner())
        if (auto* r = runner->Find(*this)) r->autoKill = autoKill;
    return *this;
}

Tween& Tween::SetIgnoreTimeScale(bool ignore) {
    if (TweenRunner* runner = CurrentRunner())
        if (auto* r = runner->Find(*this)) r->ignoreTimeScale = ignore;
    return *this;
}

Tween& Tween::SetPhysicsClock(bool on) {
    if (TweenRunner* runner = CurrentRunner())
        if (auto* r = runner->Find(*this)) r->physicsClock = on;
    return *this;
}

// Zero holds the tween where it is while it stays playing; a negative or non-finite scale counts
// as 1.
Tween& Tween::SetTimeScale(float scale) {
    if (TweenRunner* runner = CurrentRunner())
        if (auto* r = runner->Find(*this))
            r->timeScale = (scale >= 0.0f && std::isfinite(scale)) ? scale : 1.0f;
    return *this;
}

Tween& Tween::SetId(std::int64_t id) {
    if (TweenRunner* runner = CurrentRunner())
        if (auto* r = runner->Find(*this)) r->id = id;
    return *this;
}

Tween& Tween::BindTo(const Object* object) {
    if (TweenRunner* runner = CurrentRunner())
        if (auto* r = runner->Find(*this)) {
            r->bound = const_cast<Object*>(object);
            // Remembers that there was an object, so Step can tell a tween whose object is gone,
            // and kill it, from one never bound. Binding to null takes the binding off.
            r->bind = r->bound.WasSet();
            runner->File(index_, 1, object);
        }
    return *this;
}

Tween& Tween::OnStart(TweenCallback<void()> callback) {
    if (TweenRunner* runner = CurrentRunner())
        if (auto* r = runner->Find(*this)) r->extra->onStart = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(TweenCallback<void()> callback) {
    if (TweenRunner* runner = CurrentRunner())
        if (auto* r = runner->Find(*this)) {
            // A flag in the record itself, so steps without an OnUpdate need not look into the
            // Extra.
            r->updates = static_cast<bool>(callback);
            r->extra->onUpdate = std::move(callback);
        }
    return *this;
}

Tween& Tween::OnStepComplete(TweenCallback<void()> callback) {
    if (TweenRunner* runner = CurrentRunner())
        if (auto* r = runner->Find(*this)) r->extra->onStepComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnComplete(TweenCallback<void()> callback) {
    if (TweenRunner* runner = CurrentRunner())
        if (auto* r = runner->Find(*this)) r->extra->onComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnKill(TweenCallback<void()> callback) {
    if (TweenRunner* runner = CurrentRunner())
        if (auto* r = runner->Find(*this)) r->extra->onKill = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) {
    if (TweenRunner* runner = CurrentRunner())
        if (runner->FindTop(*this)) runner->KillIndex(index_, complete);
}

void Tween::Complete() {
    TweenRunner* runner = CurrentRunner();
    auto* r = runner ? runner->FindTop(*this) : nullptr;
    if (!r || r->completed) return;
    runner->Finish(index_);
}

void Tween::Restart() {
    if (TweenRunner* runner = CurrentRunner())
        if (runner->FindTop(*this)) runner->Restart(index_);
}

void Tween::Rewind() {
    if (TweenRunner* runner = CurrentRunner())
        if (runner->FindTop(*this)) runner->Rewind(index_);
}

// The record leaves active_ at the next update. Play before then finds it still listed and does
// not add it twice.
void Tween::Pause() {
    if (TweenRunner* runner = CurrentRunner())
        if (auto* r = runner->FindTop(*this); r && r->state == TweenRunner::State::Playing)
            r->state = TweenRunner::State::Paused;
}

void Tween::Play() {
    if (TweenRunner* runner = CurrentRunner()) {
        if (auto* r = runner->FindTop(*this); r && r->state == TweenRunner::State::Paused) {
            r->state = TweenRunner::State::Playing;
            runner->List(index_);
        }
    }
}

void Tween::Goto(float seconds, bool andPlay) {
    if (TweenRunner* runner = CurrentRunner())
        if (runner->FindTop(*this) && std::isfinite(seconds))
            runner->Goto(index_, seconds, andPlay);
}

void Tween::GotoFraction(float fraction, bool andPlay) {
    TweenRunner* runner = CurrentRunner();
    auto* r = runner ? runner->FindTop(*this) : nullptr;
    if (!r || !std::isfinite(fraction)) return;
    // Endless loops have no whole, so the fraction is of one loop; otherwise it spans them all
    // without the delay: 0.5 of 3 loops of 2 seconds is 3.
    const double whole = r->loops < 0 ? r->duration : r->duration * r->loops;
    runner->Goto(index_, whole * std::clamp(static_cast<double>(fraction), 0.0, 1.0), andPlay);
}

void Tween::Flip() {
    TweenRunner* runner = CurrentRunner();
    auto* r = runner ? runner->FindTop(*this) : nullptr;
    if (!r) return;
    r->backwards = !r->backwards;
    // A completed tween that was kept runs back from its end, so it must play and be listed again.
    if (r->backwards && r->state == TweenRunner::State::Completed) {
        r->state = TweenRunner::State::Playing;
        runner->List(index_);
    } else if (!r->backwards && r->state == TweenRunner::State::Paused && r->time <= 0.0) {
        // Stopped at the start by backwards play: forwards it plays again.
        r->state = TweenRunner::State::Playing;
        runner->List(index_);
    }
}

Tween& Tween::ChangeValues(Vector3 start, Vector3 end, float duration) {
    TweenRunner* runner = CurrentRunner();
    auto* r = runner ? runner->FindTop(*this) : nullptr;
    if (!r) return *this;
    r->from = glm::dvec3(start.x, start.y, start.z);
    r->to = glm::dvec3(end.x, end.y, end.z);
    // The given start replaces whatever would be read from the target, even if the tween has not
    // moved yet.
    r->started = true;
    // A negative duration, or NaN, keeps the present one; 0 makes the change instant.
    if (duration >= 0.0f) r->duration = SafeDuration(duration);
    runner->Restart(index_);
    return *this;
}

Tween& Tween::ChangeValues(float start, float end, float duration) {
    TweenRunner* runner = CurrentRunner();
    auto* r = runner ? runner->FindTop(*this) : nullptr;
    if (!r) return *this;
    // The parts this tween does not use are passed through unchanged, and the full form does the
    // rest.
    return ChangeValues(Vector3(start, r->from.y, r->from.z), Vector3(end, r->to.y, r->to.z),
                        duration);
}

Tween& Tween::ChangeValues(int start, int end, float duration) {
    TweenRunner* runner = CurrentRunner();
    auto* r = runner ? runner->FindTop(*this) : nullptr;
    if (!r) return *this;
    // Through doubles, so integers beyond float precision stay exact.
    r->from.x = start;
    r->to.x = end;
    r->started = true;
    if (duration >= 0.0f) r->duration = SafeDuration(duration);
    runner->Restart(index_);
    return *this;
}

Tween& Tween::ChangeValues(Vector2 start, Vector2 end, float duration) {
    TweenRunner* runner = CurrentRunner();
    auto* r = runner ? runner->FindTop(*this) : nullptr;
    if (!r) return *this;
    return ChangeValues(Vector3(start, r->from.z), Vector3(end, r->to.z), duration);
}

// True for paused tweens, for completed ones that are kept, and for items of a living sequence.
bool Tween::IsActive() const {
    const TweenRunner* runner = CurrentRunner();
    return runner && runner->Find(*this);
}

bool Tween::IsPlaying() const {
    const TweenRunner* runner = CurrentRunner();
    const auto* r = runner ? runner->Find(*this) : nullptr;
    return r && r->state == TweenRunner::State::Playing && !r->completed;
}

bool Tween::IsComplete() const {
    const TweenRunner* runner = CurrentRunner();
    const auto* r = runner ? runner->Find(*this) : nullptr;
    return r && r->completed;
}

bool Tween::IsBackwards() const {
    const TweenRunner* runner = CurrentRunner();
    const auto* r = runner ? runner->Find(*this) : nullptr;
    return r && r->backwards;
}

float Tween::Elapsed() const {
    const TweenRunner* runner = CurrentRunner();
    const auto* r = runner ? runner->Find(*this) : nullptr;
    // Time since the end of the delay, counted over all loops and not within the current one; 0
    // while still waiting.
    return r ? static_cast<float>(std::max(r->time - r->delay, 0.0)) : 0.0f;
}

float Tween::Duration() const {
    const TweenRunner* runner = CurrentRunner();
    const auto* r = runner ? runner->Find(*this) : nullptr;
    // The length of one loop, without delay or repeats.
    return r ? static_cast<float>(r->duration) : 0.0f;
}

int Tween::CompletedLoops() const {
    const TweenRunner* runner = CurrentRunner();
    const auto* r = runner ? runner->Find(*this) : nullptr;
    if (!r || !r->started || r->time < r->delay) return 0;
    // At the end LoopAt gives the index of the last loop, one short of the number finished, so the
    // full count is returned instead.
    if (r->completed) return std::max(r->loops, 1);
    return TweenRunner::LoopAt(*r, r->time - r->delay);
}

}  // namespace duorun
