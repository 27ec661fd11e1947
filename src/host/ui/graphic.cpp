#include "host/ui/graphic.h"

#include <cmath>

#include "host/core/reflect.h"

namespace duorun {
namespace {

std::uint8_t Channel(float v) {
    const float scaled = math::Clamp01NanAsZero(v) * 255.0f;
    // nearbyint rounds halves to even in the default rounding mode.
    return static_cast<std::uint8_t>(std::nearbyint(scaled));
}

}  // namespace

Color32 Color32::FromColor(const Color& c) {
    return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

void Color32::Reflect(Fields& f) {
    f("r", r);
    f("g", g);
    f("b", b);
    f("a", a);
}

void Graphic::Reflect(Fields& f) {
    Component::Reflect(f);
    f("color", color_);
    f("raycastTarget", raycastTarget_);
}

}  // namespace duorun
