// Gradient: a colour that varies over the times 0 to 1, given by colour keys (a colour and a
// time) and alpha keys (an alpha and a time), kept apart so that colour and opacity can change
// at different places. Evaluating at a time blends the colour keys for r, g, b and the alpha
// keys for a.
//
// A default-made gradient is opaque white: colour keys white at 0 and 1, alpha keys 1 at 0 and
// 1, blended. Keys may be listed in any order; a gradient without colour keys evaluates to
// white, one without alpha keys to alpha 1.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "host/core/math.h"
#include "host/core/recycled_memory.h"
#include "host/core/reflect.h"

namespace duorun {

struct GradientColorKey {
    // only r, g and b are used; the alpha keys give the opacity
    Color color = Color::White();
    float time = 0.0f;

    constexpr GradientColorKey() = default;
    constexpr GradientColorKey(const Color& c, float t) : color(c), time(t) {}

    // In content: {"color": [r, g, b, a], "time": t}.
    void Reflect(Fields& f);
    friend constexpr bool operator==(const GradientColorKey&, const GradientColorKey&) = default;
};

struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;

    constexpr GradientAlphaKey() = default;
    constexpr GradientAlphaKey(float a, float t) : alpha(a), time(t) {}

    // In content: {"alpha": a, "time": t}.
    void Reflect(Fields& f);
    friend constexpr bool operator==(const GradientAlphaKey&, const GradientAlphaKey&) = default;
};

enum class GradientMode : std::int32_t {
    // between two keys the value moves linearly from one to the other
    Blend = 0,
    // the value of the first key at or after the time, without blending
    Fixed = 1,
};

constexpr auto EnumNames(GradientMode) {
    return std::to_array<EnumEntry<GradientMode>>(
        {{"Blend", GradientMode::Blend}, {"Fixed", GradientMode::Fixed}});
}

class Gradient {
public:
    // The keys live in recycled memory, so that a component made from its template each level
    // (a trail, a skin setter's colours) reuses the room the last level's gave back.
    using ColorKeyList =
        std::vector<GradientColorKey, recycled_memory::Allocator<GradientColorKey>>;
    using AlphaKeyList =
        std::vector<GradientAlphaKey, recycled_memory::Allocator<GradientAlphaKey>>;

    // Opaque white (see above).
    Gradient();
    Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys,
             GradientMode mode = GradientMode::Blend);

    const ColorKeyList& ColorKeys() const { return colorKeys_; }
    void SetColorKeys(const std::vector<GradientColorKey>& keys) {
        colorKeys_.assign(keys.begin(), keys.end());
    }
    const AlphaKeyList& AlphaKeys() const { return alphaKeys_; }
    void SetAlphaKeys(const std::vector<GradientAlphaKey>& keys) {
        alphaKeys_.assign(keys.begin(), keys.end());
    }
    // Replaces all keys at once.
    void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    // The same, copying into the lists this gradient has: no allocation once they are as long.
    void AssignKeys(std::span<const GradientColorKey> colorKeys,
                    std::span<const GradientAlphaKey> alphaKeys, GradientMode mode);
    GradientMode Mode() const { return mode_; }
    void SetMode(GradientMode mode) { mode_ = mode; }

    // The colour at `time`, which is clamped to 0..1 (NaN counts as 0). Before the first key
    // the first key's value holds, after the last key the last one's. Allocates nothing.
    Color Evaluate(float time) const;

    // Fields: colorKeys, alphaKeys, mode.
    void Reflect(Fields& f);

    friend bool operator==(const Gradient&, const Gradient&) = default;

private:
    ColorKeyList colorKeys_;
    AlphaKeyList alphaKeys_;
    GradientMode mode_ = GradientMode::Blend;
};

}  // namespace duorun
