// ParticleSystem: the colours and emission settings of a particle effect, as the renderer reads
// them. Each particle starts with the start colour; when the colour-over-lifetime part is on,
// its colour is multiplied by that gradient at its age (0 at birth, 1 at death); when the
// colour-by-speed part is on, by that gradient at its speed mapped from `range` onto 0..1. Its
// particles are drawn by a ParticleSystemRenderer on the same object.
#pragma once

#include "host/core/component.h"
#include "host/core/math.h"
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

class ParticleSystem final : public Component {
public:
    ParticleSystem() = default;

    // The colour every particle starts with (one constant colour).
    Color StartColor() const { return startColor_; }
    void SetStartColor(const Color& color) { startColor_ = color; }
    // Seconds a particle lives; its speed at birth; its size at birth.
    float StartLifetime() const { return startLifetime_; }
    void SetStartLifetime(float seconds) { startLifetime_ = seconds; }
    float StartSpeed() const { return startSpeed_; }
    void SetStartSpeed(float speed) { startSpeed_ = speed; }
    float StartSize() const { return startSize_; }
    void SetStartSize(float size) { startSize_ = size; }
    // Particles born per second while the system plays.
    float EmissionRate() const { return emissionRate_; }
    void SetEmissionRate(float perSecond) { emissionRate_ = perSecond; }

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

    // Fields: startColor, startLifetime, startSpeed, startSize, emissionRate,
    // colorOverLifetime, colorBySpeed.
    void Reflect(Fields& fields) override;

private:
    Color startColor_ = Color::White();
    float startLifetime_ = 5.0f;
    float startSpeed_ = 5.0f;
    float startSize_ = 1.0f;
    float emissionRate_ = 10.0f;
    ParticleColorOverLifetime colorOverLifetime_;
    ParticleColorBySpeed colorBySpeed_;
};

}  // namespace duorun
