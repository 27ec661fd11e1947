/*
 * Turns sRGB colours into L*a*b* by way of linear light and XYZ, and compares the results loosely
 * or exactly. The Color constructor runs the whole chain and then writes the colour's own alpha,
 * because the chain carries alpha 1. ColorXYZ clamps when it is built, so channels beyond the
 * display range are cut to the white's range before the Lab step.
 */
#include "skins/color_lab.h"

#include <cmath>
#include <stdexcept>

#include "skins/color_compare.h"

namespace duorun {
namespace {

using namespace color_compare;

// An sRGB channel to its linear value.
float Decode(float c) {
    // The straight part also takes all negative input, so pow never gets a negative base. An input
    // of 0.5 gives about 0.214.
    return c > 0.04045f ? std::pow((c + 0.055f) / 1.055f, 2.4f) : c / 12.92f;
}

}  // namespace

ColorLAB::ColorLAB(const Color& color) : ColorLAB(RGBtoLab(color.r, color.g, color.b)) {
    Alpha = color.a;
}

float& ColorLAB::operator[](int index) {
    switch (index) {
        case 0:
            return L;
        case 1:
            return A;
        case 2:
            return B;
        case 3:
            return Alpha;
        default:
            throw std::out_of_range("Invalid Vector3 index!");
    }
}

float ColorLAB::operator[](int index) const {
    // Shares the switch of the other overload, which only picks a field and writes nothing; the
    // value leaves as a copy.
    return const_cast<ColorLAB&>(*this)[index];
}

ColorXYZ ColorLAB::RGBtoXYZ(float r, float g, float b) {
    r = Decode(r);
    g = Decode(g);
    b = Decode(b);
    // Each row adds up to the matching D65 component (0.9505, 1 and 1.089), so r = g = b = 1 lands
    // on the reference white.
    const float x = 0.4124f * r + 0.3576f * g + 0.1805f * b;
    const float y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
    const float z = 0.0193f * r + 0.1192f * g + 0.9505f * b;
    return ColorXYZ(x, y, z, 1.0f);
}

ColorLAB ColorLAB::RGBtoLab(float r, float g, float b) {
    return XYZtoLab(RGBtoXYZ(r, g, b));
}

float ColorLAB::Fxyz(float t) {
    // The two branches meet at the threshold, both giving about 0.2069, so the curve has no
    // visible step there.
    return t > 0.008856f ? std::pow(t, 1.0f / 3.0f) : 7.787f * t + 16.0f / 116.0f;
}

ColorLAB ColorLAB::XYZtoLab(float x, float y, float z, float alpha) {
    const float fx = Fxyz(x / ColorXYZ::D65.X());
    const float fy = Fxyz(y / ColorXYZ::D65.Y());
    const float fz = Fxyz(z / ColorXYZ::D65.Z());
    // White has all three ratios at 1, which gives L 100, A 0, B 0. Black gives 16/116 three
    // times, so L is 116 * 16/116 - 16 = 0.
    return {116.0f * fy - 16.0f, 500.0f * (fx - fy), 200.0f * (fy - fz), alpha};
}

ColorLAB ColorLAB::XYZtoLab(const ColorXYZ& c) {
    return XYZtoLab(c.X(), c.Y(), c.Z(), c.Alpha());
}

bool operator==(const ColorLAB& a, const ColorLAB& b) {
    return Near(a.L, a.A, a.B, b.L, b.A, b.B, ColorLAB::COLOR_COPARISON_EPSILON);
}
bool operator!=(const ColorLAB& a, const ColorLAB& b) {
    // Not the negation of ==: when one component is NaN and the others are close, both operators
    // return false.
    return Far(a.L, a.A, a.B, b.L, b.A, b.B, ColorLAB::COLOR_COPARISON_EPSILON);
}

bool ColorLAB::Equals(const ColorLAB& o) const {
    return SameFloat(L, o.L) && SameFloat(A, o.A) && SameFloat(B, o.B) && SameFloat(Alpha, o.Alpha);
}

bool ColorLAB::Equals(const std::any& other) const {
    const ColorLAB* c = std::any_cast<ColorLAB>(&other);
    // The pointer form of any_cast yields null for an empty or differently typed value instead of
    // throwing.
    return c && Equals(*c);
}

std::int32_t ColorLAB::GetHashCode() const {
    // Follows the exact values, so two colours that are == only by tolerance can hash differently.
    return VectorHash(L, A, B, Alpha);
}

}  // namespace duorun
