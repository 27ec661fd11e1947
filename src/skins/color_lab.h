// ColorLAB: a colour in CIE 1976 L*a*b* under the D65 white, with tolerant equality for
// comparing colours as the eye sees them, and the conversions from display colours (sRGB
// channels 0 to 1) through CIE XYZ.
#pragma once

#include <any>
#include <cstdint>

#include "host/core/math.h"
#include "skins/color_xyz.h"

namespace duorun {

class ColorLAB {
public:
    // The tolerance of == and != (so spelled).
    static constexpr float COLOR_COPARISON_EPSILON = 0.01f;

    ColorLAB(float l, float a, float b, float alpha = 1.0f) : L(l), A(a), B(b), Alpha(alpha) {}
    // The L*a*b* of the colour's r, g, b, with its alpha.
    explicit ColorLAB(const Color& color);
    explicit ColorLAB(const Vector4& v) : L(v.x), A(v.y), B(v.z), Alpha(v.w) {}

    // Lightness 0 (black) to 100 (white); green (-) to red (+); blue (-) to yellow (+).
    float L;
    float A;
    float B;
    float Alpha;

    // 0 is L, 1 is A, 2 is B, 3 is Alpha; any other index throws std::out_of_range with
    // "Invalid Vector3 index!".
    float& operator[](int index);
    float operator[](int index) const;
    explicit operator Vector4() const { return {L, A, B, Alpha}; }

    // sRGB (IEC 61966-2-1) to XYZ under D65.
    static ColorXYZ RGBtoXYZ(float r, float g, float b);
    // XYZtoLab(RGBtoXYZ(r, g, b)); alpha 1.
    static ColorLAB RGBtoLab(float r, float g, float b);
    static ColorLAB XYZtoLab(float x, float y, float z, float alpha);
    static ColorLAB XYZtoLab(const ColorXYZ& colorXYZ);

    // Within COLOR_COPARISON_EPSILON on L, A and B; alpha is ignored.
    friend bool operator==(const ColorLAB& a, const ColorLAB& b);
    friend bool operator!=(const ColorLAB& a, const ColorLAB& b);
    bool Equals(const ColorLAB& other) const;
    bool Equals(const std::any& other) const;
    std::int32_t GetHashCode() const;

private:
    // t^(1/3) above 0.008856, else 7.787 t + 16/116.
    static float Fxyz(float t);
};

}  // namespace duorun
