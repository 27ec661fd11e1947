// Eases: the curves that map a tween's elapsed fraction (0..1) to its progress. Every curve
// starts at exactly 0 and ends at exactly 1; Back and Elastic overshoot in between.
#pragma once

#include <cstdint>
#include <string_view>

namespace duorun {

enum class Ease : std::uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
    Count,
};

// The ease of every tween that sets none: quick at first, settling at the end.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The progress at elapsed fraction `t`, clamped to 0..1 first. An ease outside the table
// evaluates as the default.
float EaseValue(Ease ease, float t);
// The same with the ease's parameters: `overshootOrAmplitude` is the overshoot of the Back
// family (kBackOvershoot in the plain curves; 0 gives no overshoot) and the amplitude of the
// Elastic family (1 in the plain curves; below 1 counts as 1); `period` is the Elastic family's
// period as a fraction of the tween (0.3, and 0.45 for InOutElastic, in the plain curves; 0 or
// less keeps those). Other eases ignore both.
float EaseValue(Ease ease, float t, float overshootOrAmplitude, float period);
inline constexpr float kBackOvershoot = 1.70158f;

// The ease's name as written above ("OutQuad") / "" for a value outside the table.
std::string_view EaseName(Ease ease);

}  // namespace duorun
