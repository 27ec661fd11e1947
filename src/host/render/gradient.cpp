#include "host/render/gradient.h"

#include <cmath>

namespace duorun {
namespace {

// The keys around `time` in a list in any order: `lower` is the key with the greatest time at
// or before it (the later one in the list on a tie), `upper` the key with the least time at or
// after it (the earlier one on a tie). Either is null when no key lies on that side.
template <class Key>
void Around(const std::vector<Key, recycled_memory::Allocator<Key>>& keys, float time,
            const Key*& lower, const Key*& upper) {
    lower = nullptr;
    upper = nullptr;
    for (const Key& k : keys) {
        if (k.time <= time && (!lower || k.time >= lower->time)) lower = &k;
        if (k.time >= time && (!upper || k.time < upper->time)) upper = &k;
    }
}

// How far `time` lies from `lower` towards `upper`, 0 to 1 (0 when both are the same key or
// share a time).
float Fraction(float lowerTime, float upperTime, float time) {
    const float span = upperTime - lowerTime;
    return span > 0.0f ? (time - lowerTime) / span : 0.0f;
}

}  // namespace

void GradientColorKey::Reflect(Fields& f) {
    f("color", color);
    f("time", time);
}

void GradientAlphaKey::Reflect(Fields& f) {
    f("alpha", alpha);
    f("time", time);
}

Gradient::Gradient()
    : colorKeys_{{Color::White(), 0.0f}, {Color::White(), 1.0f}},
      alphaKeys_{{1.0f, 0.0f}, {1.0f, 1.0f}} {}

Gradient::Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys,
                   GradientMode mode)
    : colorKeys_(colorKeys.begin(), colorKeys.end()),
      alphaKeys_(alphaKeys.begin(), alphaKeys.end()),
      mode_(mode) {}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys,
                       std::vector<GradientAlphaKey> alphaKeys) {
    colorKeys_.assign(colorKeys.begin(), colorKeys.end());
    alphaKeys_.assign(alphaKeys.begin(), alphaKeys.end());
}

void Gradient::AssignKeys(std::span<const GradientColorKey> colorKeys,
                          std::span<const GradientAlphaKey> alphaKeys, GradientMode mode) {
    colorKeys_.assign(colorKeys.begin(), colorKeys.end());
    alphaKeys_.assign(alphaKeys.begin(), alphaKeys.end());
    mode_ = mode;
}

Color Gradient::Evaluate(float time) const {
    time = std::isnan(time) ? 0.0f : math::Clamp01(time);
    Color out = Color::White();

    const GradientColorKey* lowerColor;
    const GradientColorKey* upperColor;
    Around(colorKeys_, time, lowerColor, upperColor);
    if (lowerColor || upperColor) {
        const GradientColorKey& a = lowerColor ? *lowerColor : *upperColor;
        const GradientColorKey& b = upperColor ? *upperColor : *lowerColor;
        if (mode_ == GradientMode::Fixed) {
            out.r = b.color.r;
            out.g = b.color.g;
            out.b = b.color.b;
        } else {
            const float t = Fraction(a.time, b.time, time);
            out.r = a.color.r + (b.color.r - a.color.r) * t;
            out.g = a.color.g + (b.color.g - a.color.g) * t;
            out.b = a.color.b + (b.color.b - a.color.b) * t;
        }
    }

    const GradientAlphaKey* lowerAlpha;
    const GradientAlphaKey* upperAlpha;
    Around(alphaKeys_, time, lowerAlpha, upperAlpha);
    if (lowerAlpha || upperAlpha) {
        const GradientAlphaKey& a = lowerAlpha ? *lowerAlpha : *upperAlpha;
        const GradientAlphaKey& b = upperAlpha ? *upperAlpha : *lowerAlpha;
        out.a = mode_ == GradientMode::Fixed
                    ? b.alpha
                    : a.alpha + (b.alpha - a.alpha) * Fraction(a.time, b.time, time);
    }
    return out;
}

void Gradient::Reflect(Fields& f) {
    f("colorKeys", colorKeys_);
    f("alphaKeys", alphaKeys_);
    f("mode", mode_);
}

}  // namespace duorun
