// Light: a light source that lit shaders read: its kind, colour and strength. A directional
// light shines along its object's forward (+Z) axis; a point light from its object's position
// out to `range`; a spot light along forward within `spotAngle`.
#pragma once

#include <array>
#include <cstdint>

#include "host/core/component.h"
#include "host/core/math.h"
#include "host/core/reflect.h"

namespace duorun {

enum class LightType : std::int32_t { Spot = 0, Directional = 1, Point = 2 };

constexpr auto EnumNames(LightType) {
    return std::to_array<EnumEntry<LightType>>({{"Spot", LightType::Spot},
                                                {"Directional", LightType::Directional},
                                                {"Point", LightType::Point}});
}

class Light final : public Component {
public:
    Light() = default;

    LightType Type() const { return type_; }
    void SetType(LightType type) { type_ = type; }
    Color GetColor() const { return color_; }
    void SetColor(const Color& color) { color_ = color; }
    float Intensity() const { return intensity_; }
    void SetIntensity(float intensity) { intensity_ = intensity; }
    // World units, for point and spot lights.
    float Range() const { return range_; }
    void SetRange(float range) { range_ = range; }
    // Full cone angle in degrees, for spot lights.
    float SpotAngle() const { return spotAngle_; }
    void SetSpotAngle(float degrees) { spotAngle_ = degrees; }

    // Fields: type, color, intensity, range, spotAngle.
    void Reflect(Fields& fields) override;

private:
    LightType type_ = LightType::Directional;
    Color color_ = Color::White();
    float intensity_ = 1.0f;
    float range_ = 10.0f;
    float spotAngle_ = 30.0f;
};

}  // namespace duorun
