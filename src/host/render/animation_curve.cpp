/*
 * Builds and evaluates curves over a key list that has to be in time order, because lookup is a
 * binary search. Reflection can write keys in any order, so the methods that depend on the order
 * call Order() first. That call is const yet may rearrange the mutable keys_, so even a read can
 * modify the curve.
 */
#include "host/render/animation_curve.h"

#include <algorithm>
#include <cmath>

#include "host/core/reflect.h"

namespace duorun {

void Keyframe::Reflect(Fields& f) {
    f("time", time);
    f("value", value);
    f("inTangent", inTangent);
    f("outTangent", outTangent);
}

void AnimationCurve::Reflect(Fields& f) {
    Order();
    f("keys", keys_);
}

void AnimationCurve::Order() const {
    auto earlier = [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; };
    // The usual case: keys already in order cost one pass and no writes.
    if (std::is_sorted(keys_.begin(), keys_.end(), earlier)) return;
    // Insertion sort: stable, allocates nothing, and curves hold a handful of keys.
    for (std::size_t i = 1; i < keys_.size(); ++i) {
        const Keyframe key = keys_[i];
        std::size_t j = i;
        // The strict comparison stops at an equal time, which keeps equal keys in their given
        // order.
        for (; j > 0 && earlier(key, keys_[j - 1]); --j) keys_[j] = keys_[j - 1];
        keys_[j] = key;
    }
}

const std::vector<Keyframe>& AnimationCurve::Keys() const {
    Order();
    return keys_;
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Two keys at one time have no slope; 0 avoids the division by zero.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, 0.0f, slope}, {t1, v1, slope, 0.0f}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0.0f, 0.0f}, {t1, value, 0.0f, 0.0f}});
}

int AnimationCurve::AddKey(const Keyframe& key) {
    Order();
    // Finds the first later key, so a new key goes behind those of equal time.
    const auto it = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                                     [](float t, const Keyframe& k) { return t < k.time; });
    const auto inserted = keys_.insert(it, key);
    return static_cast<int>(inserted - keys_.begin());
}

void AnimationCurve::RemoveKey(int index) {
    Order();
    // An index out of range is ignored.
    if (index >= 0 && index < Length()) keys_.erase(keys_.begin() + index);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    Order();
    // NaN has to be caught here: it fails every comparison, so the search below would return
    // end().
    if (std::isnan(time) || time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // The segment [a, b] with a.time <= time < b.time.
    const auto it = std::upper_bound(keys_.begin(), keys_.end(), time,
                                     [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    const float dt = b.time - a.time;
    if (!(dt > 0.0f)) return b.value;
    // An infinite tangent would turn the sum below into infinity or NaN.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
    const float s = (time - a.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Hermite weights; tangents are scaled by dt because s runs from 0 to 1. For Linear(0, 0, 2,
    // 4) at time 1, s is 0.5 and the weights are 0.5, 0.125, 0.5 and -0.125, giving 0 + 0.5 + 2 -
    // 0.5 = 2.
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace duorun
