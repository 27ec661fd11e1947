// ParticleSystem: a particle effect, simulated here in the engine layer so that a headless run
// and a drawn one play it alike. While it plays it emits particles at `emissionRate` per second
// and in `bursts` at set times of each cycle of `duration` seconds, from its object's position
// (inside `shapeRadius`), moving off in the emission shape's directions; they fall with gravity
// times `gravityModifier`, slow down by `drag`, spin, and die at the end of their lifetime.
//
// Each particle keeps the start colour it was born with; when the colour-over-lifetime part is
// on, its colour is multiplied by that gradient at its age (0 at birth, 1 at death); when the
// colour-by-speed part is on, by that gradient at its speed mapped from `range` onto 0..1. Its
// particles are drawn by a ParticleSystemRenderer on the same object.
//
// Deterministic: every random start value comes from the system's own generator, seeded with
// `seed` whenever it starts playing, and the simulation advances by the world's scaled frame
// time at the end of each frame (FramePhase::FrameEnd), after everything has moved. A system
// started during a frame first steps in the next one, after its object's start hooks (a skin
// setter) have given it its colours. In `World` space (the default) particles stay where they
// were born when the object moves on; in `Local` space they live in the object's own space and
// move with it (gravity still pulls them down the world's y axis). The particles are kept in a
// pool of `maxParticles` made when the system starts playing, so stepping it allocates nothing.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "host/core/component.h"
#include "host/core/math.h"
#include "host/core/random.h"
#include "host/core/reflect.h"
#include "host/render/gradient.h"

namespace duorun {

struct ParticleColorOverLifetime {
    bool enabled = false;
    Gradient color;

    // Fields: enabled, color.
    void Reflect(Fields& f);
};

struct ParticleColorBySpeed {
    bool enabled = false;
    Gradient color;
    // speeds (world units per second) mapped onto the gradient's 0 and 1
    Vector2 range{0.0f, 1.0f};

    // Fields: enabled, color, range.
    void Reflect(Fields& f);
};

// A number of particles emitted at once, `time` seconds into each cycle.
struct ParticleBurst {
    float time = 0.0f;
    int count = 30;

    // Fields: time, count.
    void Reflect(Fields& f);
};

// Where new particles head.
enum class ParticleShape : std::int32_t {
    // any direction
    Sphere = 0,
    // within `coneAngle` degrees of the object's up axis
    Cone = 1,
};

constexpr auto EnumNames(ParticleShape) {
    return std::to_array<EnumEntry<ParticleShape>>(
        {{"Sphere", ParticleShape::Sphere}, {"Cone", ParticleShape::Cone}});
}

// What happens to the object once a system that does not loop has finished: it has played its
// duration and its last particle has died.
enum class ParticleStopAction : std::int32_t { None = 0, Disable = 1, Destroy = 2 };

constexpr auto EnumNames(ParticleStopAction) {
    return std::to_array<EnumEntry<ParticleStopAction>>({{"None", ParticleStopAction::None},
                                                         {"Disable", ParticleStopAction::Disable},
                                                         {"Destroy", ParticleStopAction::Destroy}});
}

// The space particles live in.
enum class ParticleSpace : std::int32_t { Local = 0, World = 1 };

constexpr auto EnumNames(ParticleSpace) {
    return std::to_array<EnumEntry<ParticleSpace>>(
        {{"Local", ParticleSpace::Local}, {"World", ParticleSpace::World}});
}

// One live particle, in the system's simulation space.
struct Particle {
    Vector3 position{0, 0, 0};
    // world units per second
    Vector3 velocity{0, 0, 0};
    // the start colour it was born with
    Color color = Color::White();
    // seconds since birth, and the seconds it lives
    float age = 0.0f;
    float lifetime = 1.0f;
    // edge length in world units
    float size = 1.0f;
    // degrees about the view axis, and degrees per second
    float rotation = 0.0f;
    float angularSpeed = 0.0f;
};

class ParticleSystem final : public Component {
public:
    // The gravity particles fall with at a modifier of 1, world units per second squared.
    static constexpr float kGravity = -9.81f;

    ParticleSystem() = default;
    ~ParticleSystem() override;

    // The colour every particle starts with (one constant colour).
    Color StartColor() const { return startColor_; }
    void SetStartColor(const Color& color) { startColor_ = color; }
    // Seconds a particle lives; its speed at birth; its size at birth. Each is drawn per
    // particle from the value minus its spread to the value plus it (never below 0).
    float StartLifetime() const { return startLifetime_; }
    void SetStartLifetime(float seconds) { startLifetime_ = seconds; }
    float StartSpeed() const { return startSpeed_; }
    void SetStartSpeed(float speed) { startSpeed_ = speed; }
    float StartSize() const { return startSize_; }
    void SetStartSize(float size) { startSize_ = size; }
    float StartLifetimeSpread() const { return startLifetimeSpread_; }
    void SetStartLifetimeSpread(float seconds) { startLifetimeSpread_ = seconds; }
    float StartSpeedSpread() const { return startSpeedSpread_; }
    void SetStartSpeedSpread(float speed) { startSpeedSpread_ = speed; }
    float StartSizeSpread() const { return startSizeSpread_; }
    void SetStartSizeSpread(float size) { startSizeSpread_ = size; }
    // Particles born per second while the system plays.
    float EmissionRate() const { return emissionRate_; }
    void SetEmissionRate(float perSecond) { emissionRate_ = perSecond; }
    const std::vector<ParticleBurst>& Bursts() const { return bursts_; }
    void SetBursts(std::vector<ParticleBurst> bursts) { bursts_ = std::move(bursts); }

    // Seconds of one cycle; whether cycles repeat; whether it plays when enabled.
    float Duration() const { return duration_; }
    void SetDuration(float seconds) { duration_ = seconds; }
    bool Looping() const { return looping_; }
    void SetLooping(bool looping) { looping_ = looping; }
    bool PlayOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }
    // The most particles alive at once; emission beyond it is dropped. Read when play starts.
    int MaxParticles() const { return maxParticles_; }
    void SetMaxParticles(int count) { maxParticles_ = count; }
    // The seed of the system's generator, set again whenever play starts.
    std::int32_t Seed() const { return seed_; }
    void SetSeed(std::int32_t seed) { seed_ = seed; }

    ParticleShape Shape() const { return shape_; }
    void SetShape(ParticleShape shape) { shape_ = shape; }
    float ConeAngle() const { return coneAngle_; }
    void SetConeAngle(float degrees) { coneAngle_ = degrees; }
    // Particles are born inside a ball of this radius around the object.
    float ShapeRadius() const { return shapeRadius_; }
    void SetShapeRadius(float radius) { shapeRadius_ = radius; }
    float GravityModifier() const { return gravityModifier_; }
    void SetGravityModifier(float modifier) { gravityModifier_ = modifier; }
    // The share of its speed a particle loses per second (0: none).
    float Drag() const { return drag_; }
    void SetDrag(float drag) { drag_ = drag; }
    // Each particle spins at a speed drawn from -angularSpeed to angularSpeed degrees per
    // second, from a random start angle when `randomRotation` is set.
    float AngularSpeed() const { return angularSpeed_; }
    void SetAngularSpeed(float degreesPerSecond) { angularSpeed_ = degreesPerSecond; }
    bool RandomRotation() const { return randomRotation_; }
    void SetRandomRotation(bool random) { randomRotation_ = random; }
    ParticleSpace SimulationSpace() const { return simulationSpace_; }
    void SetSimulationSpace(ParticleSpace space) { simulationSpace_ = space; }
    ParticleStopAction StopAction() const { return stopAction_; }
    void SetStopAction(ParticleStopAction action) { stopAction_ = action; }

    const ParticleColorOverLifetime& ColorOverLifetime() const { return colorOverLifetime_; }
    void SetColorOverLifetime(const ParticleColorOverLifetime& part) { colorOverLifetime_ = part; }
    // Sets the colour-over-lifetime gradient; leaves its switch as it is.
    void SetColorOverLifetimeGradient(const Gradient& gradient) {
        colorOverLifetime_.color = gradient;
    }
    const ParticleColorBySpeed& ColorBySpeed() const { return colorBySpeed_; }
    void SetColorBySpeed(const ParticleColorBySpeed& part) { colorBySpeed_ = part; }
    // Sets the colour-by-speed gradient; leaves its switch and range as they are.
    void SetColorBySpeedGradient(const Gradient& gradient) { colorBySpeed_.color = gradient; }

    // ---- playing
    // Starts from the beginning of a cycle, with the generator seeded again; the particles
    // alive stay. Takes effect from the next frame's step.
    void Play();
    // Stops emitting; the particles alive live on. With `clear`, they go at once.
    void Stop(bool clear = false);
    bool IsPlaying() const { return playing_; }
    // Playing, or particles still alive.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    // Makes room for maxParticles now, which playing would otherwise make the first time (a
    // copy made ahead to be played later without allocating).
    void ReserveParticles() {
        particles_.reserve(static_cast<std::size_t>(maxParticles_ > 0 ? maxParticles_ : 0));
    }
    // Seconds into the current cycle.
    float PlayTime() const { return playTime_; }

    // Advances the simulation by `seconds`: moves and ages the particles, lets the dead go,
    // then emits what this stretch of the cycle is due. The world calls it once per frame; tests
    // may call it directly. Allocates nothing.
    void Simulate(float seconds);

    // The live particles, oldest first, in the simulation space.
    std::span<const Particle> Particles() const { return particles_; }
    // From the simulation space to the world: the object's placement in Local space, else none.
    Matrix4 SimulationToWorld() const;
    // The colour a particle shows now.
    Color ColorOf(const Particle& particle) const;

    // Fields: startColor, startLifetime, startSpeed, startSize, emissionRate,
    // colorOverLifetime, colorBySpeed, then duration, looping, playOnAwake, maxParticles, seed,
    // startLifetimeSpread, startSpeedSpread, startSizeSpread, bursts, shape, coneAngle,
    // shapeRadius, gravityModifier, drag, angularSpeed, randomRotation, simulationSpace,
    // stopAction.
    void Reflect(Fields& fields) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Step();
    void Emit(int count);
    void AdvanceCycle(float seconds);
    void Finish();

    Color startColor_ = Color::White();
    float startLifetime_ = 5.0f;
    float startSpeed_ = 5.0f;
    float startSize_ = 1.0f;
    float emissionRate_ = 10.0f;
    ParticleColorOverLifetime colorOverLifetime_;
    ParticleColorBySpeed colorBySpeed_;
    float duration_ = 5.0f;
    bool looping_ = true;
    bool playOnAwake_ = true;
    int maxParticles_ = 1000;
    std::int32_t seed_ = 0;
    float startLifetimeSpread_ = 0.0f;
    float startSpeedSpread_ = 0.0f;
    float startSizeSpread_ = 0.0f;
    std::vector<ParticleBurst> bursts_;
    ParticleShape shape_ = ParticleShape::Cone;
    float coneAngle_ = 25.0f;
    float shapeRadius_ = 0.0f;
    float gravityModifier_ = 0.0f;
    float drag_ = 0.0f;
    float angularSpeed_ = 0.0f;
    bool randomRotation_ = false;
    ParticleSpace simulationSpace_ = ParticleSpace::World;
    ParticleStopAction stopAction_ = ParticleStopAction::None;

    // ---- the simulation; not content: a copy starts afresh
    Random random_;
    // the live particles, oldest first; capacity maxParticles from the first play on
    std::vector<Particle> particles_;
    bool playing_ = false;
    // seconds into the cycle
    float playTime_ = 0.0f;
    // the world frame in which play started: the first step is in a later frame
    std::int64_t playFrame_ = -1;
    // whether the end-of-frame step is hooked into the world
    bool hooked_ = false;
};

}  // namespace duorun
