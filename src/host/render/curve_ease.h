// EaseFromCurve: an animation curve as a tween's ease (Tween::SetEase), read at the elapsed
// fraction 0..1 on every step. The curve is referred to, not copied: it must outlive the tween
// (bind the tween to the curve's owner when that may go first).
#pragma once

#include "host/render/animation_curve.h"

namespace duorun {

inline auto EaseFromCurve(const AnimationCurve& curve) {
    return [&curve](float t) { return curve.Evaluate(t); };
}

}  // namespace duorun
