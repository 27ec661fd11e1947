// ColorXYZ: a colour in CIE 1931 XYZ, relative to the D65 white (Y of white = 1). Every write
// of X, Y or Z keeps it within 0 and the D65 white's value (a NaN passes unchanged).
#pragma once

#include <any>
#include <cstdint>

#include "host/core/math.h"

namespace duorun {

class ColorXYZ {
public:
    // The reference white: X 0.9505, Y 1, Z 1.089, alpha 1.
    static const ColorXYZ D65;

    ColorXYZ(float x, float y, float z, float alpha = 1.0f);
    explicit ColorXYZ(const Vector4& v) : ColorXYZ(v.x, v.y, v.z, v.w) {}

    float X() const { return x; }
    void SetX(float value);
    float Y() const { return y; }
    void SetY(float value);
    float Z() const { return z; }
    void SetZ(float value);
    float Alpha() const { return alpha; }
    void SetAlpha(float value) { alpha = value; }

    // (X, Y, Z, Alpha).
    explicit operator Vector4() const { return {x, y, z, alpha}; }

    // Within 0.01 on each of X, Y and Z; alpha is ignored. A difference of exactly 0.01 makes
    // both == and != false.
    friend bool operator==(const ColorXYZ& a, const ColorXYZ& b);
    friend bool operator!=(const ColorXYZ& a, const ColorXYZ& b);
    // All four values exactly equal (NaN equals NaN, 0 equals -0).
    bool Equals(const ColorXYZ& other) const;
    // False unless `other` holds a ColorXYZ; then as Equals(ColorXYZ).
    bool Equals(const std::any& other) const;
    std::int32_t GetHashCode() const;

private:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float alpha = 1.0f;
};

}  // namespace duorun
