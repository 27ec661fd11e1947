/*
 * Holds the easing curves as plain functions of a fraction, and a table that maps an Ease value to
 * its name and curve. Both EaseValue forms settle 0, 1 and NaN before a curve is called, so a
 * curve may be inexact at its ends or undefined outside 0..1. The form with parameters sends the
 * Back and Elastic eases to BackWith and ElasticWith, which repeat the plain formulas with a
 * chosen overshoot, amplitude or period, and hands other eases to the plain form. No state is kept
 * between calls.
 */
#include "host/tween/ease.h"

#include <array>
#include <cmath>

#include "host/core/math.h"

namespace duorun {
namespace {

constexpr float kPi = math::kPi;
// Overshoot of the Back family (about 10 %).
constexpr float kBack = kBackOvershoot;
// The in-out curve draws Back at half height in each half of the time; the larger factor, about
// 2.595, keeps its dip near 10 % all the same.
constexpr float kBackInOut = kBack * 1.525f;

float Linear(float t) {
    return t;
}
float InSine(float t) {
    return 1.0f - std::cos(t * kPi * 0.5f);
}
float OutSine(float t) {
    return std::sin(t * kPi * 0.5f);
}
float InOutSine(float t) {
    return -(std::cos(kPi * t) - 1.0f) * 0.5f;
}
float InQuad(float t) {
    return t * t;
}
float OutQuad(float t) {
    return 1.0f - (1.0f - t) * (1.0f - t);
}
// The halves meet at 0.5: t = 0.25 gives 2 * 0.0625 = 0.125 and t = 0.75 gives 1 - 0.25 * 0.5 =
// 0.875. The higher powers below are joined the same way.
float InOutQuad(float t) {
    return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) * 0.5f;
}
float InCubic(float t) {
    return t * t * t;
}
float OutCubic(float t) {
    return 1.0f - std::pow(1.0f - t, 3.0f);
}
float InOutCubic(float t) {
    return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) * 0.5f;
}
float InQuart(float t) {
    return t * t * t * t;
}
float OutQuart(float t) {
    return 1.0f - std::pow(1.0f - t, 4.0f);
}
float InOutQuart(float t) {
    return t < 0.5f ? 8.0f * t * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 4.0f) * 0.5f;
}
float InQuint(float t) {
    return t * t * t * t * t;
}
float OutQuint(float t) {
    return 1.0f - std::pow(1.0f - t, 5.0f);
}
float InOutQuint(float t) {
    return t < 0.5f ? 16.0f * t * t * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 5.0f) * 0.5f;
}
// The formula alone gives 2^-10, about 0.001, at t = 0, hence the branch. OutExpo has the same gap
// at t = 1.
float InExpo(float t) {
    return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * t - 10.0f);
}
float OutExpo(float t) {
    return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
}
float InOutExpo(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) * 0.5f
                    : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) * 0.5f;
}
// A t above 1 would take the root of a negative number; EaseValue keeps it out.
float InCirc(float t) {
    return 1.0f - std::sqrt(1.0f - t * t);
}
float OutCirc(float t) {
    return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
}
float InOutCirc(float t) {
    return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) * 0.5f
                    : (std::sqrt(1.0f - std::pow(-2.0f * t + 2.0f, 2.0f)) + 1.0f) * 0.5f;
}
// Dips to about -0.1 near t = 0.42 before it rises; OutBack is the same curve turned round, with
// its peak of about 1.1 near t = 0.58.
float InBack(float t) {
    return (kBack + 1.0f) * t * t * t - kBack * t * t;
}
float OutBack(float t) {
    const float u = t - 1.0f;
    return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
}
float InOutBack(float t) {
    if (t < 0.5f) return (4.0f * t * t * ((kBackInOut + 1.0f) * 2.0f * t - kBackInOut)) * 0.5f;
    const float u = 2.0f * t - 2.0f;
    return (u * u * ((kBackInOut + 1.0f) * u + kBackInOut) + 2.0f) * 0.5f;
}
// A sine of period 0.3 under a growing power of two. The 10.75 puts its last crest at t = 1, where
// sin(-pi / 2) = -1 makes the result 1.
float InElastic(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return -std::pow(2.0f, 10.0f * t - 10.0f) *
           std::sin((t * 10.0f - 10.75f) * (2.0f * kPi / 3.0f));
}
float OutElastic(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * (2.0f * kPi / 3.0f)) + 1.0f;
}
float InOutElastic(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    constexpr float c = 2.0f * kPi / 4.5f;
    return t < 0.5f
               ? -(std::pow(2.0f, 20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * c)) * 0.5f
               : std::pow(2.0f, -20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * c) * 0.5f +
                     1.0f;
}
// Four parabolas that touch 1 where they meet. With n = d * d the first reaches 1 at t = 1 / d;
// the next has its low point, 0.75, at 1.5 / d and is back at 1 at 2 / d, since n * (0.5 / d)^2 =
// 0.25.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    if (t >= 1.0f) return 1.0f;
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
float InBounce(float t) {
    return 1.0f - OutBounce(1.0f - t);
}
float InOutBounce(float t) {
    return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) * 0.5f
                    : (1.0f + OutBounce(2.0f * t - 1.0f)) * 0.5f;
}

// A new enumerator needs its row here: a missing row leaves a null curve at the end of the table,
// which EaseValue would call.
struct EaseEntry {
    std::string_view name;
    float (*curve)(float);
};

// Indexed by Ease; the order must follow the enumeration.
constexpr std::array<EaseEntry, static_cast<std::size_t>(Ease::Count)> kEases{{
    {"Linear", Linear},           {"InSine", InSine},
    {"OutSine", OutSine},         {"InOutSine", InOutSine},
    {"InQuad", InQuad},           {"OutQuad", OutQuad},
    {"InOutQuad", InOutQuad},     {"InCubic", InCubic},
    {"OutCubic", OutCubic},       {"InOutCubic", InOutCubic},
    {"InQuart", InQuart},         {"OutQuart", OutQuart},
    {"InOutQuart", InOutQuart},   {"InQuint", InQuint},
    {"OutQuint", OutQuint},       {"InOutQuint", InOutQuint},
    {"InExpo", InExpo},           {"OutExpo", OutExpo},
    {"InOutExpo", InOutExpo},     {"InCirc", InCirc},
    {"OutCirc", OutCirc},         {"InOutCirc", InOutCirc},
    {"InBack", InBack},           {"OutBack", OutBack},
    {"InOutBack", InOutBack},     {"InElastic", InElastic},
    {"OutElastic", OutElastic},   {"InOutElastic", InOutElastic},
    {"InBounce", InBounce},       {"OutBounce", OutBounce},
    {"InOutBounce", InOutBounce},
}};

}  // namespace

float EaseValue(Ease ease, float t) {
    // NaN goes to 0 as well, so a broken duration never spreads into positions.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    const auto index = static_cast<std::size_t>(ease);
    const auto& entry =
        index < kEases.size() ? kEases[index] : kEases[static_cast<std::size_t>(kDefaultEase)];
    return entry.curve(t);
}

namespace {

// The caller passes the three Back eases alone, so the default case is InOutBack. With s = 0
// InBack is plain t^3.
float BackWith(Ease ease, float t, float s) {
    switch (ease) {
        case Ease::InBack:
            return (s + 1.0f) * t * t * t - s * t * t;
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return 1.0f + (s + 1.0f) * u * u * u + s * u * u;
        }
        default: {
            const float s2 = s * 1.525f;
            if (t < 0.5f) return (4.0f * t * t * ((s2 + 1.0f) * 2.0f * t - s2)) * 0.5f;
            const float u = 2.0f * t - 2.0f;
            return (u * u * ((s2 + 1.0f) * u + s2) + 2.0f) * 0.5f;
        }
    }
}

float ElasticWith(Ease ease, float t, float a, float p) {
    constexpr float kTwoPi = 2.0f * kPi;
    const bool inOut = ease == Ease::InOutElastic;
    // The negated tests catch NaN too, so a period of NaN counts as unset.
    if (!(p > 0.0f)) p = inOut ? 0.45f : 0.3f;
    // Keeps 1 / a within the range of asin. With a = 1 the phase is a quarter period (0.075 for
    // 0.3), as in the plain curves; with a = 2 it is a twelfth.
    if (!(a > 1.0f)) a = 1.0f;
    // the phase that makes the wave start at 0
    const float s = p / kTwoPi * std::asin(1.0f / a);
    switch (ease) {
        case Ease::InElastic: {
            const float u = t - 1.0f;
            return -(a * std::pow(2.0f, 10.0f * u) * std::sin((u - s) * kTwoPi / p));
        }
        case Ease::OutElastic:
            return a * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * kTwoPi / p) + 1.0f;
        default: {
            // From -1 to 1, so the halves meet at u = 0, where the sine is -1 / a and both give
            // 0.5.
            const float u = 2.0f * t - 1.0f;
            const float wave = std::sin((u - s) * kTwoPi / p);
            return u < 0.0f ? -0.5f * a * std::pow(2.0f, 10.0f * u) * wave
                            : 0.5f * a * std::pow(2.0f, -10.0f * u) * wave + 1.0f;
        }
    }
}

}  // namespace

float EaseValue(Ease ease, float t, float overshootOrAmplitude, float period) {
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::InBack:
        case Ease::OutBack:
        case Ease::InOutBack:
            // A NaN or infinite overshoot would spread into positions, so it falls back to the
            // plain one.
            return BackWith(ease, t,
                            std::isfinite(overshootOrAmplitude) ? overshootOrAmplitude : kBack);
        case Ease::InElastic:
        case Ease::OutElastic:
        case Ease::InOutElastic:
            return ElasticWith(ease, t, overshootOrAmplitude, period);
        default:
            return EaseValue(ease, t);
    }
}

std::string_view EaseName(Ease ease) {
    const auto index = static_cast<std::size_t>(ease);
    return index < kEases.size() ? kEases[index].name : std::string_view();
}

}  // namespace duorun
