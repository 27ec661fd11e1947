// RenderSettings: the settings that hold for everything drawn in a world: the fog. One per
// world (world.Get<RenderSettings>(), or RenderSettings::Current()), so every scene of the world
// shares it. Fog is off until something switches it on.
#pragma once

#include <array>
#include <cstdint>

#include "host/core/math.h"
#include "host/core/reflect.h"

namespace duorun {

enum class FogMode : std::int32_t {
    // fades in from fogStartDistance to full at fogEndDistance
    Linear = 1,
    // 1 - exp(-density * distance)
    Exponential = 2,
    // 1 - exp(-(density * distance)^2)
    ExponentialSquared = 3,
};

constexpr auto EnumNames(FogMode) {
    return std::to_array<EnumEntry<FogMode>>({{"Linear", FogMode::Linear},
                                              {"Exponential", FogMode::Exponential},
                                              {"ExponentialSquared", FogMode::ExponentialSquared}});
}

class RenderSettings {
public:
    // The current world's settings / null when no world is current.
    static RenderSettings* Current();

    bool Fog() const { return fog_; }
    void SetFog(bool on) { fog_ = on; }
    Color FogColor() const { return fogColor_; }
    void SetFogColor(const Color& color) { fogColor_ = color; }
    FogMode GetFogMode() const { return fogMode_; }
    void SetFogMode(FogMode mode) { fogMode_ = mode; }
    float FogDensity() const { return fogDensity_; }
    void SetFogDensity(float density) { fogDensity_ = density; }
    // Distances from the camera, for Linear fog.
    float FogStartDistance() const { return fogStartDistance_; }
    void SetFogStartDistance(float distance) { fogStartDistance_ = distance; }
    float FogEndDistance() const { return fogEndDistance_; }
    void SetFogEndDistance(float distance) { fogEndDistance_ = distance; }

    // Fields: fog, fogColor, fogMode, fogDensity, fogStartDistance, fogEndDistance.
    void Reflect(Fields& f);

private:
    bool fog_ = false;
    Color fogColor_{0.5f, 0.5f, 0.5f, 1.0f};
    FogMode fogMode_ = FogMode::Linear;
    float fogDensity_ = 0.01f;
    float fogStartDistance_ = 20.0f;
    float fogEndDistance_ = 150.0f;
};

}  // namespace duorun
