// AnimationCurve: a value over time, given by keys with tangents and evaluated as cubic
// Hermite segments between them. Outside the keys' time range the curve holds the first or
// last key's value. An infinite tangent on either side of a segment makes it a step that
// holds the left key's value until the right key.
//
// A plain record for reflection: {"keys": [{"time": 0, "value": 0, "inTangent": 0,
// "outTangent": 1}, ...]}. Keys read from content may come in any order; the curve sorts them
// by time (equal times keep their order) before it next uses them.
#pragma once

#include <vector>

namespace duorun {

class Fields;

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    // slope arriving at the key (from the left)
    float inTangent = 0.0f;
    // slope leaving the key (to the right)
    float outTangent = 0.0f;

    void Reflect(Fields& f);
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys in any order; they are sorted by time (equal times keep their given order).
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Flat at both ends, smooth in between.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);

    // 0 for a curve without keys.
    float Evaluate(float time) const;

    // Inserts the key in time order; returns its index.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0.0f, 0.0f}); }
    void RemoveKey(int index);
    // In time order.
    const std::vector<Keyframe>& Keys() const;
    int Length() const { return static_cast<int>(keys_.size()); }

    void Reflect(Fields& f);

private:
    // Puts keys written out of order (by content) back in time order.
    void Order() const;

    // in time order, except right after content wrote them
    mutable std::vector<Keyframe> keys_;
};

}  // namespace duorun
