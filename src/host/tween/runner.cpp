#include "host/tween/runner.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "host/core/game_object.h"
#include "host/core/transform.h"
#include "host/core/world.h"
#include "host/ui/rect_transform.h"

namespace duorun {
namespace {

double SafeDuration(float seconds) {
    return (seconds > 0.0f && std::isfinite(seconds)) ? static_cast<double>(seconds) : 0.0;
}

Vector3 ToVector3(const glm::dvec3& v, bool snapping) {
    if (snapping) return {std::round(v.x), std::round(v.y), std::round(v.z)};
    return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

// Runs a stored callback from a moved-out copy, so that the tween may be killed, or the
// callback replaced, while it runs; the callback goes back unless it was replaced meanwhile.
template <class Get>
void RunKeptCallback(std::function<void()>& slot, Get&& stillSame) {
    if (!slot) return;
    std::function<void()> call = std::move(slot);
    slot = nullptr;
    call();
    if (std::function<void()>* again = stillSame(); again && !*again) *again = std::move(call);
}

}  // namespace

TweenRunner::TweenRunner(World& world) : world_(world) {
    world.AddFrameHook(FramePhase::AfterUpdate, this, [this] {
        const Time& time = world_.GetTime();
        Update(time.DeltaTime(), time.UnscaledDeltaTime());
    });
    world.AddFrameHook(FramePhase::PhysicsMotion, this,
                       [this] { UpdatePhysicsStep(world_.GetTime().FixedDeltaTime()); });
}

TweenRunner::~TweenRunner() {
    world_.RemoveFrameHooks(this);
}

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
    if (tween.index_ == 0 || tween.index_ >= slotCount_) return nullptr;
    Record& r = At(tween.index_);
    if (r.generation != tween.generation_ || r.state == State::Free || r.state == State::Dead)
        return nullptr;
    return &r;
}

const TweenRunner::Record* TweenRunner::Find(const Tween& tween) const {
    return const_cast<TweenRunner*>(this)->Find(tween);
}

std::pair<std::uint32_t, TweenRunner::Record*> TweenRunner::Make(Kind kind, float duration) {
    std::uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = slotCount_++;
        if ((index >> kBlockBits) >= blocks_.size()) blocks_.push_back(std::make_unique<Block>());
    }
    Record& r = At(index);
    const std::uint32_t generation = r.generation;
    r = Record{};
    r.generation = generation;
    r.state = State::Playing;
    r.kind = kind;
    r.duration = SafeDuration(duration);
    r.createdTick = tick_;
    ++alive_;
    List(index);
    return {index, &r};
}

void TweenRunner::List(std::uint32_t index) {
    Record& r = At(index);
    if (r.listed) return;
    r.listed = true;
    active_.push_back(index);
}

void TweenRunner::Release(std::uint32_t index) {
    pendingRelease_.push_back(index);
    FlushReleases();
}

void TweenRunner::FlushReleases() {
    if (busy_ > 0) return;
    // Dropping a record's callbacks runs their captures' destructors, which may kill more
    // tweens; those join the list and go in the same pass.
    ++busy_;
    for (std::size_t i = 0; i < pendingRelease_.size(); ++i) {
        const std::uint32_t index = pendingRelease_[i];
        Record& r = At(index);
        const std::uint32_t generation = r.generation;
        Record old = std::move(r);
        r = Record{};
        r.generation = generation;
        freeSlots_.push_back(index);
    }
    pendingRelease_.clear();
    --busy_;
}

// ---- making -------------------------------------------------------------------------------

Tween TweenRunner::Float(std::function<float()> getter, std::function<void(float)> setter,
                         float end, float duration) {
    auto [index, r] = Make(Kind::Float, duration);
    r->from.x = getter ? getter() : 0.0f;
    r->to.x = end;
    r->getFloat = std::move(getter);
    r->setFloat = std::move(setter);
    return {index, r->generation};
}

Tween TweenRunner::Float(float start, float end, float duration,
                         std::function<void(float)> setter) {
    auto [index, r] = Make(Kind::Float, duration);
    r->from.x = start;
    r->to.x = end;
    r->setFloat = std::move(setter);
    return {index, r->generation};
}

Tween TweenRunner::Int(std::function<int()> getter, std::function<void(int)> setter, int end,
                       float duration) {
    auto [index, r] = Make(Kind::Int, duration);
    r->from.x = getter ? getter() : 0;
    r->to.x = end;
    r->getInt = std::move(getter);
    r->setInt = std::move(setter);
    return {index, r->generation};
}

Tween TweenRunner::LocalMove(Transform& target, Vector3 end, float duration, bool snapping) {
    auto [index, r] = Make(Kind::LocalMove, duration);
    r->from = glm::dvec3(target.LocalPosition());
    r->to = glm::dvec3(end);
    r->snapping = snapping;
    r->target = &target;
    return {index, r->generation};
}

Tween TweenRunner::LocalJump(Transform& target, Vector3 end, float jumpPower, int numJumps,
                             float duration, bool snapping) {
    auto [index, r] = Make(Kind::LocalJump, duration);
    r->from = glm::dvec3(target.LocalPosition());
    r->to = glm::dvec3(end);
    r->amount = std::isfinite(jumpPower) ? jumpPower : 0.0f;
    r->count = numJumps < 1 ? 1 : numJumps;
    r->snapping = snapping;
    r->target = &target;
    return {index, r->generation};
}

Tween TweenRunner::Scale(Transform& target, Vector3 end, float duration) {
    auto [index, r] = Make(Kind::Scale, duration);
    r->from = glm::dvec3(target.LocalScale());
    r->to = glm::dvec3(end);
    r->target = &target;
    return {index, r->generation};
}

Tween TweenRunner::Scale(Transform& target, float end, float duration) {
    return Scale(target, Vector3(end, end, end), duration);
}

Tween TweenRunner::PunchScale(Transform& target, Vector3 punch, float duration, int vibrato,
                              float elasticity) {
    auto [index, r] = Make(Kind::PunchScale, duration);
    r->from = glm::dvec3(target.LocalScale());
    r->to = glm::dvec3(punch);
    r->count = vibrato < 1 ? 1 : vibrato;
    r->amount = std::isfinite(elasticity) ? math::Clamp01(elasticity) : 1.0f;
    r->target = &target;
    return {index, r->generation};
}

Tween TweenRunner::AnchorPos(RectTransform& target, Vector2 end, float duration, bool snapping) {
    auto [index, r] = Make(Kind::AnchorPos, duration);
    const Vector2 start = target.AnchoredPosition();
    r->from = glm::dvec3(start.x, start.y, 0.0);
    r->to = glm::dvec3(end.x, end.y, 0.0);
    r->snapping = snapping;
    r->target = &target;
    return {index, r->generation};
}

Tween TweenRunner::DelayedCall(float delay, std::function<void()> callback) {
    auto [index, r] = Make(Kind::DelayedCall, delay);
    r->onComplete = std::move(callback);
    return {index, r->generation};
}

// ---- stepping -----------------------------------------------------------------------------

void TweenRunner::ApplyProgress(Record& r, float progress) {
    const double p = progress;
    switch (r.kind) {
        case Kind::Float:
            if (r.setFloat) r.setFloat(static_cast<float>(r.from.x + (r.to.x - r.from.x) * p));
            break;
        case Kind::Int:
            if (r.setInt)
                r.setInt(static_cast<int>(std::llround(r.from.x + (r.to.x - r.from.x) * p)));
            break;
        case Kind::LocalMove:
            static_cast<Transform*>(r.target.Get())
                ->SetLocalPosition(ToVector3(r.from + (r.to - r.from) * p, r.snapping));
            break;
        case Kind::LocalJump: {
            glm::dvec3 v = r.from + (r.to - r.from) * p;
            const double hops = p * r.count;
            const double phase = hops - std::floor(hops);
            v.y += static_cast<double>(r.amount) * 4.0 * phase * (1.0 - phase);
            static_cast<Transform*>(r.target.Get())->SetLocalPosition(ToVector3(v, r.snapping));
            break;
        }
        case Kind::Scale:
            static_cast<Transform*>(r.target.Get())
                ->SetLocalScale(ToVector3(r.from + (r.to - r.from) * p, false));
            break;
        case Kind::PunchScale: {
            double swing = std::sin(2.0 * 3.14159265358979323846 * r.count * p);
            if (swing < 0.0) swing *= r.amount;
            const glm::dvec3 v = r.from + r.to * (swing * (1.0 - p));
            static_cast<Transform*>(r.target.Get())->SetLocalScale(ToVector3(v, false));
            break;
        }
        case Kind::AnchorPos: {
            const Vector3 v = ToVector3(r.from + (r.to - r.from) * p, r.snapping);
            static_cast<RectTransform*>(r.target.Get())->SetAnchoredPosition({v.x, v.y});
            break;
        }
        case Kind::DelayedCall:
            break;
    }
}

void TweenRunner::ApplyEnd(Record& r) {
    switch (r.kind) {
        case Kind::Float:
            if (r.setFloat) r.setFloat(static_cast<float>(r.to.x));
            break;
        case Kind::Int:
            if (r.setInt) r.setInt(static_cast<int>(r.to.x));
            break;
        case Kind::LocalMove:
        case Kind::LocalJump:
            static_cast<Transform*>(r.target.Get())->SetLocalPosition(ToVector3(r.to, r.snapping));
            break;
        case Kind::Scale:
            static_cast<Transform*>(r.target.Get())->SetLocalScale(ToVector3(r.to, false));
            break;
        case Kind::PunchScale:
            static_cast<Transform*>(r.target.Get())->SetLocalScale(ToVector3(r.from, false));
            break;
        case Kind::AnchorPos: {
            const Vector3 v = ToVector3(r.to, r.snapping);
            static_cast<RectTransform*>(r.target.Get())->SetAnchoredPosition({v.x, v.y});
            break;
        }
        case Kind::DelayedCall:
            break;
    }
}

void TweenRunner::Finish(std::uint32_t index) {
    ++busy_;
    Record* r = &At(index);
    const std::uint32_t generation = r->generation;
    auto same = [&]() -> Record* {
        Record& now = At(index);
        return now.generation == generation && now.state != State::Dead ? &now : nullptr;
    };
    r->elapsed = r->duration;
    r->delayLeft = 0.0;
    r->state = State::Completed;
    if (!r->target.WasSet() || r->target) ApplyEnd(*r);
    if ((r = same()) && r->onUpdate) r->onUpdate();
    if ((r = same()) && r->state == State::Completed) {
        RunKeptCallback(r->onComplete, [&]() -> std::function<void()>* {
            Record* again = same();
            return again ? &again->onComplete : nullptr;
        });
    }
    // A completion callback may have restarted the tween; only a tween still complete dies.
    if ((r = same()) && r->state == State::Completed && r->autoKill) KillIndex(index, false);
    --busy_;
    FlushReleases();
}

void TweenRunner::Step(std::uint32_t index, double delta) {
    Record& r = At(index);
    if ((r.bound.WasSet() && !r.bound) || (r.target.WasSet() && !r.target)) {
        KillIndex(index, false);
        return;
    }
    if (r.delayLeft > 0.0) {
        r.delayLeft -= delta;
        if (r.delayLeft > 0.0) return;
        delta = -r.delayLeft;
        r.delayLeft = 0.0;
    }
    r.elapsed += delta;
    if (r.elapsed >= r.duration) {
        Finish(index);
        return;
    }
    const std::uint32_t generation = r.generation;
    ApplyProgress(r, EaseValue(r.ease, static_cast<float>(r.elapsed / r.duration)));
    // The setter may have killed the tween (its record stays in place while busy).
    if (r.generation == generation && r.state == State::Playing && r.onUpdate) r.onUpdate();
}

void TweenRunner::Update(float scaledDelta, float unscaledDelta) {
    Advance(false, scaledDelta, unscaledDelta);
}

void TweenRunner::UpdatePhysicsStep(float fixedDelta) {
    Advance(true, fixedDelta, fixedDelta);
}

void TweenRunner::Advance(bool physicsStep, float scaledDelta, float unscaledDelta) {
    ++tick_;
    const double scaled = (scaledDelta > 0.0f && std::isfinite(scaledDelta)) ? scaledDelta : 0.0;
    const double unscaled =
        (unscaledDelta > 0.0f && std::isfinite(unscaledDelta)) ? unscaledDelta : 0.0;
    ++busy_;
    // Tweens listed during the walk are appended behind `count` and wait for the next update.
    const std::size_t count = active_.size();
    std::size_t kept = 0;
    auto keepOrDrop = [&](std::uint32_t index) {
        Record& r = At(index);
        if (r.state == State::Playing) {
            active_[kept++] = index;
            return;
        }
        r.listed = false;
        if (r.state == State::Dead) Release(index);
    };
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t index = active_[i];
        Record& r = At(index);
        if (r.state == State::Playing && r.createdTick < tick_ && r.physicsClock == physicsStep)
            Step(index, r.ignoreTimeScale ? unscaled : scaled);
        keepOrDrop(index);
    }
    for (std::size_t i = count; i < active_.size(); ++i) keepOrDrop(active_[i]);
    active_.resize(kept);
    --busy_;
    FlushReleases();
}

// ---- killing ------------------------------------------------------------------------------

void TweenRunner::KillIndex(std::uint32_t index, bool complete) {
    Record* r = &At(index);
    if (r->state == State::Free || r->state == State::Dead) return;
    if (complete && r->state != State::Completed) {
        Finish(index);
        r = &At(index);
        if (r->state == State::Dead || r->state == State::Free) return;
        // Still alive: auto-kill is off, or its completion restarted it; it goes anyway.
    }
    r->state = State::Dead;
    if (++r->generation == 0) r->generation = 1;
    --alive_;
    if (!r->listed) Release(index);
}

int TweenRunner::KillAll(bool complete) {
    int killed = 0;
    ++busy_;
    for (std::uint32_t i = 1; i < slotCount_; ++i) {
        const State s = At(i).state;
        if (s == State::Free || s == State::Dead) continue;
        KillIndex(i, complete);
        ++killed;
    }
    --busy_;
    FlushReleases();
    return killed;
}

int TweenRunner::KillTweensOf(const Object& object, bool complete) {
    const ObjectHandle handle = object.Handle();
    const auto* asObject = dynamic_cast<const GameObject*>(&object);
    int killed = 0;
    ++busy_;
    for (std::uint32_t i = 1; i < slotCount_; ++i) {
        Record& r = At(i);
        if (r.state == State::Free || r.state == State::Dead) continue;
        bool match = r.bound.Handle() == handle || r.target.Handle() == handle;
        if (!match && asObject) {
            const Component* target = r.target.Get();
            match = target && &target->GetGameObject() == asObject;
        }
        if (!match) continue;
        KillIndex(i, complete);
        ++killed;
    }
    --busy_;
    FlushReleases();
    return killed;
}

void TweenRunner::Restart(Record& r, std::uint32_t index) {
    r.elapsed = 0.0;
    r.delayLeft = r.delay;
    r.state = State::Playing;
    List(index);
}

// ---- the handle ---------------------------------------------------------------------------

namespace {

TweenRunner* CurrentRunner() {
    World* world = World::Current();
    return world ? world->TryGet<TweenRunner>() : nullptr;
}

}  // namespace

Tween& Tween::SetEase(Ease ease) {
    if (TweenRunner* runner = CurrentRunner())
        if (auto* r = runner->Find(*this)) r->ease = ease < Ease::Count ? ease : kDefaultEase;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (TweenRunner* runner = CurrentRunner()) {
        if (auto* r = runner->Find(*this)) {
            r->delay = SafeDuration(seconds);
            // Only a tween that has not started moving picks the delay up at once.
            if (r->elapsed == 0.0) r->delayLeft = r->delay;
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

Tween& Tween::BindTo(const Object* object) {
    if (TweenRunner* runner = CurrentRunner())
        if (auto* r = runner->Find(*this)) r->bound = const_cast<Object*>(object);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (TweenRunner* runner = CurrentRunner())
        if (auto* r = runner->Find(*this)) r->onUpdate = std::move(callback);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (TweenRunner* runner = CurrentRunner())
        if (auto* r = runner->Find(*this)) r->onComplete = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) {
    if (TweenRunner* runner = CurrentRunner())
        if (runner->Find(*this)) runner->KillIndex(index_, complete);
}

void Tween::Complete() {
    TweenRunner* runner = CurrentRunner();
    if (!runner) return;
    auto* r = runner->Find(*this);
    if (!r || r->state == TweenRunner::State::Completed) return;
    runner->Finish(index_);
}

void Tween::Restart() {
    if (TweenRunner* runner = CurrentRunner())
        if (auto* r = runner->Find(*this)) runner->Restart(*r, index_);
}

void Tween::Pause() {
    if (TweenRunner* runner = CurrentRunner())
        if (auto* r = runner->Find(*this); r && r->state == TweenRunner::State::Playing)
            r->state = TweenRunner::State::Paused;
}

void Tween::Play() {
    if (TweenRunner* runner = CurrentRunner()) {
        if (auto* r = runner->Find(*this); r && r->state == TweenRunner::State::Paused) {
            r->state = TweenRunner::State::Playing;
            runner->List(index_);
        }
    }
}

Tween& Tween::ChangeValues(Vector3 start, Vector3 end, float duration) {
    TweenRunner* runner = CurrentRunner();
    if (!runner) return *this;
    auto* r = runner->Find(*this);
    if (!r) return *this;
    r->from = glm::dvec3(start);
    r->to = glm::dvec3(end);
    if (duration >= 0.0f) r->duration = SafeDuration(duration);
    runner->Restart(*r, index_);
    return *this;
}

Tween& Tween::ChangeValues(float start, float end, float duration) {
    TweenRunner* runner = CurrentRunner();
    auto* r = runner ? runner->Find(*this) : nullptr;
    if (!r) return *this;
    return ChangeValues(Vector3(start, r->from.y, r->from.z), Vector3(end, r->to.y, r->to.z),
                        duration);
}

Tween& Tween::ChangeValues(int start, int end, float duration) {
    TweenRunner* runner = CurrentRunner();
    auto* r = runner ? runner->Find(*this) : nullptr;
    if (!r) return *this;
    // Through doubles, so integers beyond float precision stay exact.
    r->from.x = start;
    r->to.x = end;
    if (duration >= 0.0f) r->duration = SafeDuration(duration);
    runner->Restart(*r, index_);
    return *this;
}

Tween& Tween::ChangeValues(Vector2 start, Vector2 end, float duration) {
    TweenRunner* runner = CurrentRunner();
    auto* r = runner ? runner->Find(*this) : nullptr;
    if (!r) return *this;
    return ChangeValues(Vector3(start, r->from.z), Vector3(end, r->to.z), duration);
}

bool Tween::IsActive() const {
    const TweenRunner* runner = CurrentRunner();
    return runner && runner->Find(*this);
}

bool Tween::IsPlaying() const {
    const TweenRunner* runner = CurrentRunner();
    const auto* r = runner ? runner->Find(*this) : nullptr;
    return r && r->state == TweenRunner::State::Playing;
}

bool Tween::IsComplete() const {
    const TweenRunner* runner = CurrentRunner();
    const auto* r = runner ? runner->Find(*this) : nullptr;
    return r && r->state == TweenRunner::State::Completed;
}

float Tween::Elapsed() const {
    const TweenRunner* runner = CurrentRunner();
    const auto* r = runner ? runner->Find(*this) : nullptr;
    return r ? static_cast<float>(r->elapsed) : 0.0f;
}

float Tween::Duration() const {
    const TweenRunner* runner = CurrentRunner();
    const auto* r = runner ? runner->Find(*this) : nullptr;
    return r ? static_cast<float>(r->duration) : 0.0f;
}

}  // namespace duorun
