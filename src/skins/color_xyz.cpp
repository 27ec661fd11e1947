/*
 * Keeps XYZ components in range on every write and compares them loosely or exactly. The
 * constructor and the three setters go through one clamp helper, with the white's components as
 * upper limits, while alpha is stored as given.
 */
#include "skins/color_xyz.h"

#include "skins/color_compare.h"

namespace duorun {
namespace {

using namespace color_compare;

// Keeps a value within 0..upper; a NaN passes.
float Keep(float value, float upper) {
    // Both comparisons are false for a NaN, so it reaches the last return. With an upper limit of
    // 1, 1.2 becomes 1 and -0.3 becomes 0.
    if (value > upper) return upper;
    if (value < 0.0f) return 0.0f;
    return value;
}

}  // namespace

// Built through the clamping constructor; its components equal the limits and so pass unchanged. A
// different white needs the literals in the constructor and setters changed too.
const ColorXYZ ColorXYZ::D65(0.9505f, 1.0f, 1.089f, 1.0f);

ColorXYZ::ColorXYZ(float xValue, float yValue, float zValue, float alphaValue)
    : x(Keep(xValue, 0.9505f)), y(Keep(yValue, 1.0f)), z(Keep(zValue, 1.089f)), alpha(alphaValue) {}

void ColorXYZ::SetX(float value) {
    x = Keep(value, 0.9505f);
}
void ColorXYZ::SetY(float value) {
    y = Keep(value, 1.0f);
}
void ColorXYZ::SetZ(float value) {
    z = Keep(value, 1.089f);
}

bool operator==(const ColorXYZ& a, const ColorXYZ& b) {
    return Near(a.x, a.y, a.z, b.x, b.y, b.z, 0.01f);
}
bool operator!=(const ColorXYZ& a, const ColorXYZ& b) {
    return Far(a.x, a.y, a.z, b.x, b.y, b.z, 0.01f);
}

bool ColorXYZ::Equals(const ColorXYZ& o) const {
    return SameFloat(x, o.x) && SameFloat(y, o.y) && SameFloat(z, o.z) && SameFloat(alpha, o.alpha);
}

bool ColorXYZ::Equals(const std::any& other) const {
    // Null when the value is empty or of another type, which makes the result false without an
    // exception.
    const ColorXYZ* c = std::any_cast<ColorXYZ>(&other);
    return c && Equals(*c);
}

std::int32_t ColorXYZ::GetHashCode() const {
    return VectorHash(x, y, z, alpha);
}

}  // namespace duorun
