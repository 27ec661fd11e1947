#include "host/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "host/content/type_registry.h"
#include "host/core/game_object.h"
#include "host/core/reflect.h"
#include "host/core/transform.h"
#include "host/core/world.h"

namespace duorun {

DUORUN_REGISTER_COMPONENT(ParticleSystem)

namespace {

// A cycle shorter than this counts as this long, so a looping system never spins in place.
constexpr float kShortestCycle = 0.05f;
// Births counted within this of a whole number are due: float sums of frame times fall a hair
// short of the exact time.
constexpr float kBirthTolerance = 1e-4f;
constexpr float kMostBirths = 1e9f;
constexpr int kMostCyclesAStep = 10000;

Color Multiply(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// A value drawn from value - spread to value + spread, never below 0.
float Spread(Random& random, float value, float spread) {
    if (spread == 0.0f) return std::max(value, 0.0f);
    return std::max(random.Range(value - spread, value + spread), 0.0f);
}

}  // namespace

void ParticleColorOverLifetime::Reflect(Fields& f) {
    f("enabled", enabled);
    f("color", color);
}

void ParticleColorBySpeed::Reflect(Fields& f) {
    f("enabled", enabled);
    f("color", color);
    f("range", range);
}

void ParticleBurst::Reflect(Fields& f) {
    f("time", time);
    f("count", count);
}

void ParticleSystem::Reflect(Fields& f) {
    Component::Reflect(f);
    f("startColor", startColor_);
    f("startLifetime", startLifetime_);
    f("startSpeed", startSpeed_);
    f("startSize", startSize_);
    f("emissionRate", emissionRate_);
    f("colorOverLifetime", colorOverLifetime_);
    f("colorBySpeed", colorBySpeed_);
    f("duration", duration_);
    f("looping", looping_);
    f("playOnAwake", playOnAwake_);
    f("maxParticles", maxParticles_);
    f("seed", seed_);
    f("startLifetimeSpread", startLifetimeSpread_);
    f("startSpeedSpread", startSpeedSpread_);
    f("startSizeSpread", startSizeSpread_);
    f("bursts", bursts_);
    f("shape", shape_);
    f("coneAngle", coneAngle_);
    f("shapeRadius", shapeRadius_);
    f("gravityModifier", gravityModifier_);
    f("drag", drag_);
    f("angularSpeed", angularSpeed_);
    f("randomRotation", randomRotation_);
    f("simulationSpace", simulationSpace_);
    f("stopAction", stopAction_);
}

ParticleSystem::~ParticleSystem() {
    if (hooked_) GetWorld().RemoveFrameHooks(this);
}

void ParticleSystem::OnEnable() {
    if (!hooked_) {
        hooked_ = true;
        GetWorld().AddFrameHook(FramePhase::FrameEnd, this, [this] { Step(); });
    }
    if (playOnAwake_) Play();
}

void ParticleSystem::OnDisable() {
    if (hooked_) {
        hooked_ = false;
        GetWorld().RemoveFrameHooks(this);
    }
    // A disabled system shows nothing; enabled again it starts afresh.
    Stop(true);
}

void ParticleSystem::Play() {
    const std::size_t capacity = static_cast<std::size_t>(std::max(maxParticles_, 0));
    if (particles_.capacity() < capacity) particles_.reserve(capacity);
    random_.InitState(seed_);
    playing_ = true;
    playTime_ = 0.0f;
    playFrame_ = GetWorld().GetTime().FrameCount();
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) particles_.clear();
}

void ParticleSystem::Step() {
    World& world = GetWorld();
    // Started this frame: the object's start hooks come first, next frame.
    if (world.GetTime().FrameCount() <= playFrame_) return;
    Simulate(world.GetTime().DeltaTime());
    if (!IsAlive() && stopAction_ != ParticleStopAction::None) Finish();
}

void ParticleSystem::Finish() {
    GameObject& object = GetGameObject();
    if (stopAction_ == ParticleStopAction::Destroy) {
        if (!object.IsDestroyRequested()) GetWorld().Destroy(object);
    } else {
        object.SetActive(false);
    }
}

void ParticleSystem::Simulate(float seconds) {
    if (!(seconds > 0.0f)) return;
    Vector3 gravity(0.0f, kGravity * gravityModifier_ * seconds, 0.0f);
    if (simulationSpace_ == ParticleSpace::Local)
        gravity = glm::inverse(GetTransform().Rotation()) * gravity;
    const float keep = std::max(0.0f, 1.0f - drag_ * seconds);
    // Ages and moves the live ones; the dead leave, the others keep their order.
    std::size_t alive = 0;
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.age += seconds;
        if (p.age >= p.lifetime) continue;
        p.velocity = (p.velocity + gravity) * keep;
        p.position += p.velocity * seconds;
        p.rotation += p.angularSpeed * seconds;
        particles_[alive++] = p;
    }
    particles_.resize(alive);
    if (playing_) AdvanceCycle(seconds);
}

void ParticleSystem::AdvanceCycle(float seconds) {
    const float cycle = std::max(duration_, kShortestCycle);
    // A frame is at most a few seconds long (the world clamps it); a call asked to run longer
    // than this many cycles ends there rather than spin.
    for (int cycles = 0; seconds > 0.0f && playing_ && cycles < kMostCyclesAStep;) {
        // The whole of what is left, or up to the cycle's end: exact, so that a steady rate
        // births exactly its count.
        const bool ends = playTime_ + seconds >= cycle;
        const float stretch = ends ? cycle - playTime_ : seconds;
        const float end = ends ? cycle : playTime_ + seconds;
        // The births due by the end of the stretch less those due by its start, counted from
        // the cycle's start, so rounding never loses one (a rate of 20 over 0.5 s births 10).
        if (emissionRate_ > 0.0f) {
            // held below what an int holds: a huge rate in content only fills the pool
            const auto due = [&](float t) {
                return static_cast<int>(
                    std::min(std::floor(emissionRate_ * t + kBirthTolerance), kMostBirths));
            };
            Emit(due(end) - due(playTime_));
        }
        for (const ParticleBurst& burst : bursts_)
            if (burst.time >= playTime_ && burst.time < end) Emit(burst.count);
        seconds = ends ? seconds - stretch : 0.0f;
        playTime_ = end;
        if (ends) {
            playTime_ = 0.0f;
            ++cycles;
            if (!looping_) playing_ = false;
        }
    }
}

void ParticleSystem::Emit(int count) {
    const std::size_t capacity = static_cast<std::size_t>(std::max(maxParticles_, 0));
    // Born at the object, heading along its axes: in its own space, or its placement in the
    // world's.
    const bool local = simulationSpace_ == ParticleSpace::Local;
    const Transform& transform = GetTransform();
    const Vector3 origin = local ? Vector3(0, 0, 0) : transform.Position();
    const Quaternion rotation = local ? Quaternion(1, 0, 0, 0) : transform.Rotation();
    const float coneCos = std::cos(std::clamp(coneAngle_, 0.0f, 180.0f) * math::kDeg2Rad);
    for (int n = 0;
         n < count && particles_.size() < capacity && particles_.size() < particles_.capacity();
         ++n) {
        Particle p;
        p.color = startColor_;
        p.lifetime = Spread(random_, startLifetime_, startLifetimeSpread_);
        const float speed = Spread(random_, startSpeed_, startSpeedSpread_);
        p.size = Spread(random_, startSize_, startSizeSpread_);
        // A direction spread evenly over the sphere, or over the cone's cap about up.
        const float lowest = shape_ == ParticleShape::Cone ? coneCos : -1.0f;
        const float up = random_.Range(lowest, 1.0f);
        const float around = random_.Range(0.0f, 2.0f * math::kPi);
        const float side = std::sqrt(std::max(0.0f, 1.0f - up * up));
        const Vector3 direction(side * std::cos(around), up, side * std::sin(around));
        p.velocity = rotation * direction * speed;
        p.position = origin;
        if (shapeRadius_ > 0.0f)
            p.position += rotation * (random_.InsideUnitSphere() * shapeRadius_);
        if (randomRotation_) p.rotation = random_.Range(0.0f, 360.0f);
        if (angularSpeed_ != 0.0f) p.angularSpeed = random_.Range(-angularSpeed_, angularSpeed_);
        if (p.lifetime > 0.0f) particles_.push_back(p);
    }
}

Matrix4 ParticleSystem::SimulationToWorld() const {
    if (simulationSpace_ == ParticleSpace::World) return Matrix4(1.0f);
    return GetTransform().LocalToWorldMatrix();
}

Color ParticleSystem::ColorOf(const Particle& particle) const {
    Color c = particle.color;
    if (colorOverLifetime_.enabled)
        c = Multiply(c, colorOverLifetime_.color.Evaluate(particle.age / particle.lifetime));
    if (colorBySpeed_.enabled) {
        const float speed = glm::length(particle.velocity);
        const float span = colorBySpeed_.range.y - colorBySpeed_.range.x;
        const float t = span != 0.0f ? (speed - colorBySpeed_.range.x) / span : 0.0f;
        c = Multiply(c, colorBySpeed_.color.Evaluate(t));
    }
    return c;
}

}  // namespace duorun
