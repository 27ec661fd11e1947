#include "host/ui_graphic.h"

#include <cmath>

namespace duorun {
namespace {

std::uint8_t Channel(float v) {
    if (std::isnan(v)) v = 0.0f;
    const float scaled = math::Clamp01(v) * 255.0f;
    // nearbyint rounds halves to even in the default rounding mode.
    return static_cast<std::uint8_t>(std::nearbyint(scaled));
}

}  // namespace

Color32 Color32::FromColor(const Color& c) {
    return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

}  // namespace duorun
